<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AddAllFiles</name>
    <message>
        <source>Enter file extension to load:</source>
        <translation>Dateierweiterung zum Laden eingeben:</translation>
    </message>
    <message>
        <source>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>(* für alle Dateien, txt für alle txt-Dateien, doc für alle doc-Dateien usw.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Bitte einen Ordner wählen:</translation>
    </message>
</context>
<context>
    <name>AddFilesByDialog</name>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Datei(en) hinzufügen – Strg gedrückt halten, um mehrere Dateien zu wählen</translation>
    </message>
    <message>
        <source>Text Files (*.txt)|*.txt|All Files (*.*)|*.*|</source>
        <extracomment>The names of the two filters between their patterns: only the names change.</extracomment>
        <translation>Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*|</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Sie haben zu viele Dateien zum Hinzufügen gewählt.<byte value="xd"/><byte value="xd"/>Bitte fügen Sie sie über die Schaltfläche „Ganzen Ordner hinzufügen“ hinzu.</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Prints many text files in one run. Files and folders named here are added to the list as if they had been dropped on it: a folder adds every file in it and in its sub-folders.</source>
        <translation>Druckt viele Textdateien in einem Durchgang. Hier genannte Dateien und Ordner werden der Liste hinzugefügt, als wären sie auf sie gezogen worden: ein Ordner fügt jede Datei in ihm und in seinen Unterordnern hinzu.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Diese Hilfe anzeigen.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>Die Version anzeigen.</translation>
    </message>
    <message>
        <source>Files and folders to add to the list.</source>
        <translation>Dateien und Ordner, die der Liste hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Try &apos;quillmark --help&apos; for more information.</source>
        <translation>Mehr dazu mit „quillmark --help“.</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Aufruf: %1</translation>
    </message>
    <message>
        <source>These names from the command line are not valid file names on this system and were not added:</source>
        <translation>Diese Namen von der Befehlszeile sind auf diesem System keine gültigen Dateinamen und wurden nicht hinzugefügt:</translation>
    </message>
</context>
<context>
    <name>CupsPrintJobs</name>
    <message>
        <source>The print server cannot be reached: %1</source>
        <translation>Der Druckserver ist nicht erreichbar: %1</translation>
    </message>
    <message>
        <source>The print server cannot be reached: it did not answer within %1 seconds.</source>
        <translation>Der Druckserver ist nicht erreichbar: Er hat nicht innerhalb von %1 Sekunden geantwortet.</translation>
    </message>
</context>
<context>
    <name>CupsPrinters</name>
    <message>
        <source>The print server cannot be reached: it did not answer within %1 seconds.</source>
        <translation>Der Druckserver ist nicht erreichbar: Er hat nicht innerhalb von %1 Sekunden geantwortet.</translation>
    </message>
    <message>
        <source>The print server cannot be reached: %1 (IPP status 0x%2)</source>
        <translation>Der Druckserver ist nicht erreichbar: %1 (IPP-Status 0x%2)</translation>
    </message>
    <message>
        <source>No printer name was given.</source>
        <translation>Es wurde kein Druckername angegeben.</translation>
    </message>
    <message>
        <source>There is no printer named %1.</source>
        <translation>Es gibt keinen Drucker namens %1.</translation>
    </message>
    <message>
        <source>The default printer cannot be saved: %1</source>
        <translation>Der Standarddrucker kann nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>The file name buffer is too small for the selection.</source>
        <translation>Der Puffer für die Dateinamen ist für die Auswahl zu klein.</translation>
    </message>
</context>
<context>
    <name>DocumentFacts</name>
    <message>
        <source>PNG image, 1 page</source>
        <translation>PNG-Bild, 1 Seite</translation>
    </message>
    <message>
        <source>JPEG image, 1 page</source>
        <translation>JPEG-Bild, 1 Seite</translation>
    </message>
    <message>
        <source>TIFF image, 1 page</source>
        <translation>TIFF-Bild, 1 Seite</translation>
    </message>
    <message>
        <source>GIF image, 1 page</source>
        <translation>GIF-Bild, 1 Seite</translation>
    </message>
    <message>
        <source>PDF, 1 page</source>
        <translation>PDF, 1 Seite</translation>
    </message>
    <message numerus="yes">
        <source>PDF, %n pages</source>
        <translation>
            <numerusform>PDF, %n Seite</numerusform>
            <numerusform>PDF, %n Seiten</numerusform>
        </translation>
    </message>
    <message>
        <source>PDF, cannot be read</source>
        <translation>PDF, nicht lesbar</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>PostScript, 1 page</source>
        <translation>PostScript, 1 Seite</translation>
    </message>
    <message numerus="yes">
        <source>PostScript, %n pages</source>
        <translation>
            <numerusform>PostScript, %n Seite</numerusform>
            <numerusform>PostScript, %n Seiten</numerusform>
        </translation>
    </message>
    <message>
        <source>PostScript, pages not known</source>
        <translation>PostScript, Seitenzahl unbekannt</translation>
    </message>
    <message>
        <source>PostScript, cannot be read</source>
        <translation>PostScript, nicht lesbar</translation>
    </message>
    <message>
        <source>PostScript</source>
        <translation>PostScript</translation>
    </message>
</context>
<context>
    <name>ErrorReport</name>
    <message>
        <source>in %1 at line %2</source>
        <translation>in %1 in Zeile %2</translation>
    </message>
    <message>
        <source>Please email screenshot of this message to %1</source>
        <translation>Bitte senden Sie ein Bildschirmfoto dieser Meldung per E-Mail an %1</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Anwendungsfehler</translation>
    </message>
</context>
<context>
    <name>Failure</name>
    <message>
        <source>Type mismatch</source>
        <translation>Typen unverträglich</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Überlauf</translation>
    </message>
    <message>
        <source>Invalid property value</source>
        <translation>Ungültiger Eigenschaftswert</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Division durch Null</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>1 copy</source>
        <translation>1 Kopie</translation>
    </message>
    <message numerus="yes">
        <source>%n copies</source>
        <translation>
            <numerusform>%n Kopie</numerusform>
            <numerusform>%n Kopien</numerusform>
        </translation>
    </message>
    <message>
        <source>pages %1</source>
        <translation>Seiten %1</translation>
    </message>
    <message>
        <source>two-sided, long edge</source>
        <translation>beidseitig, lange Kante</translation>
    </message>
    <message>
        <source>two-sided, short edge</source>
        <translation>beidseitig, kurze Kante</translation>
    </message>
    <message>
        <source>one-sided</source>
        <translation>einseitig</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the parts of a file&apos;s own settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>two-sided by hand</source>
        <translation>beidseitig von Hand</translation>
    </message>
</context>
<context>
    <name>FilePreview</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Enthaltenden Ordner öffnen</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>quillmark-print ended with exit status %1.</source>
        <translation>quillmark-print endete mit dem Status %1.</translation>
    </message>
    <message>
        <source>No preview of %1 could be made.

%2</source>
        <translation>Für %1 konnte keine Vorschau erstellt werden.

%2</translation>
    </message>
    <message>
        <source>The preview of %1 was made, but no program to show PDF files could be started.</source>
        <translation>Die Vorschau von %1 wurde erstellt, aber kein Programm zum Anzeigen von PDF-Dateien konnte gestartet werden.</translation>
    </message>
    <message>
        <source>The folder %1 could not be opened.</source>
        <translation>Der Ordner %1 konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Settings for This File…</source>
        <translation>Einstellungen für diese Datei…</translation>
    </message>
    <message>
        <source>Print Settings…</source>
        <translation>Druckeinstellungen…</translation>
    </message>
    <message>
        <source>The preview cannot show %1, but it prints as it is.</source>
        <translation>Die Vorschau kann %1 nicht zeigen, aber die Datei wird so gedruckt, wie sie ist.</translation>
    </message>
    <message numerus="yes">
        <source>The preview shows one page a sheet. The printer puts %n pages on each sheet of %1 when it prints.</source>
        <translation>
            <numerusform>Die Vorschau zeigt eine Seite pro Blatt. Beim Drucken legt der Drucker %n Seite auf jedes Blatt von %1.</numerusform>
            <numerusform>Die Vorschau zeigt eine Seite pro Blatt. Beim Drucken legt der Drucker %n Seiten auf jedes Blatt von %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileSettingsDialog</name>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Lange Kante</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Kurze Kante</translation>
    </message>
    <message>
        <source>Settings for This File</source>
        <translation>Einstellungen für diese Datei</translation>
    </message>
    <message>
        <source>As for the run</source>
        <translation>Wie für den Durchlauf</translation>
    </message>
    <message>
        <source>All pages</source>
        <translation>Alle Seiten</translation>
    </message>
    <message>
        <source>Empty for all pages, or pages and ranges such as 1-3,7</source>
        <translation>Leer für alle Seiten, oder Seiten und Bereiche wie 1-3,7</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Kopien:</translation>
    </message>
    <message>
        <source>&amp;Pages:</source>
        <translation>&amp;Seiten:</translation>
    </message>
    <message>
        <source>&amp;Two-sided:</source>
        <translation>&amp;Beidseitig:</translation>
    </message>
    <message>
        <source>As for the &amp;Run</source>
        <translation>Wie für den &amp;Durchlauf</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of pages. Write page numbers from 1 and ranges, separated by commas, such as 1-3,7 or 10-; or leave it empty for all pages.</source>
        <translation>&quot;%1&quot; ist keine Liste von Seiten. Schreiben Sie Seitenzahlen ab 1 und Bereiche, durch Kommas getrennt, etwa 1-3,7 oder 10-; oder lassen Sie das Feld für alle Seiten leer.</translation>
    </message>
    <message>
        <source>Manually (turn the stack over)</source>
        <translation>Von Hand (Stapel umdrehen)</translation>
    </message>
</context>
<context>
    <name>FileSystem</name>
    <message>
        <source>Permission denied: %1</source>
        <translation>Zugriff verweigert: %1</translation>
    </message>
    <message>
        <source>Path not found: %1</source>
        <translation>Pfad nicht gefunden: %1</translation>
    </message>
</context>
<context>
    <name>FolderScan</name>
    <message numerus="yes">
        <source>%n file(s) not added: their names are not valid text in the system&apos;s file-name encoding, so they cannot be listed under their own names.<byte value="xd"/>
The first is in: %1</source>
        <translation>
            <numerusform>%n Datei nicht hinzugefügt: Ihr Name ist kein gültiger Text in der Dateinamen-Kodierung des Systems und kann daher nicht unter seinem eigenen Namen aufgeführt werden.<byte value="xd"/>
Sie liegt in: %1</numerusform>
            <numerusform>%n Dateien nicht hinzugefügt: Ihre Namen sind kein gültiger Text in der Dateinamen-Kodierung des Systems und können daher nicht unter ihren eigenen Namen aufgeführt werden.<byte value="xd"/>
Die erste liegt in: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(and %n more like it in this scan)</source>
        <translation>
            <numerusform>(und %n weiterer solcher Fall in diesem Durchlauf)</numerusform>
            <numerusform>(und %n weitere solche Fälle in diesem Durchlauf)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 file(s) not added: their full paths are longer than the system allows (%2 bytes).<byte value="xd"/>
The first is in: %3</source>
        <translation>%1 Datei(en) nicht hinzugefügt: Ihre vollständigen Pfade sind länger, als das System erlaubt (%2 Byte).<byte value="xd"/>
Die erste liegt in: %3</translation>
    </message>
    <message>
        <source>%1 folder(s) not added, nor anything in them: their names are not valid text in the system&apos;s file-name encoding or hold &quot;?&quot; or control characters, or their paths are longer than the system allows.<byte value="xd"/>
The first is in: %2</source>
        <translation>%1 Ordner nicht hinzugefügt, auch nichts darin: Ihre Namen sind kein gültiger Text in der Dateinamen-Kodierung des Systems oder enthalten „?“ oder Steuerzeichen, oder ihre Pfade sind länger, als das System erlaubt.<byte value="xd"/>
Der erste liegt in: %2</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Text File(s)</source>
        <translation>Textdatei(en)</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Select Printer</source>
        <translation>Drucker wählen</translation>
    </message>
    <message>
        <source>Pause Option</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause help</source>
        <translation>Hilfe zur Pause</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Dateien hierher ziehen. Doppelklick entfernt einen Eintrag. Die Linie | nach rechts aus dem Fenster ziehen, um die ganzen Namen zu sehen.</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Add Text File(s)</source>
        <translation>Textdatei(en) hinzufügen</translation>
    </message>
    <message>
        <source>Add All Text Files In Folder</source>
        <translation>Ganzen Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Start Printing</source>
        <translation>Drucken starten</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Beispieldateien laden</translation>
    </message>
    <message>
        <source>Your previous default printer could not be put back: %1<byte value="xd"/>Quillmark tries again the next time it starts.</source>
        <translation>Ihr bisheriger Standarddrucker konnte nicht wiederhergestellt werden: %1<byte value="xd"/>Quillmark versucht es beim nächsten Start erneut.</translation>
    </message>
</context>
<context>
    <name>JobWatch</name>
    <message>
        <source>%1 of %2 file(s) did not print:</source>
        <translation>%1 von %2 Datei(en) wurden nicht gedruckt:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Canceled by an operator.</source>
        <translation>Von einem Operator abgebrochen.</translation>
    </message>
    <message>
        <source>Canceled at the printer.</source>
        <translation>Am Drucker abgebrochen.</translation>
    </message>
    <message>
        <source>Canceled by a user.</source>
        <translation>Von einem Benutzer abgebrochen.</translation>
    </message>
    <message>
        <source>Canceled.</source>
        <translation>Abgebrochen.</translation>
    </message>
    <message>
        <source>Aborted: the printer could not print the document.</source>
        <translation>Abgebrochen: Der Drucker konnte das Dokument nicht drucken.</translation>
    </message>
    <message>
        <source>Aborted by the print server.</source>
        <translation>Vom Druckserver abgebrochen.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped, and not resumed within %n minute(s).</source>
        <translation>
            <numerusform>Angehalten und nicht innerhalb von %n Minute fortgesetzt.</numerusform>
            <numerusform>Angehalten und nicht innerhalb von %n Minuten fortgesetzt.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Held, and not released within %n minute(s).</source>
        <translation>
            <numerusform>Zurückgehalten und nicht innerhalb von %n Minute freigegeben.</numerusform>
            <numerusform>Zurückgehalten und nicht innerhalb von %n Minuten freigegeben.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Its printer is stopped, and was not started within %n minute(s).</source>
        <translation>
            <numerusform>Sein Drucker ist angehalten und wurde nicht innerhalb von %n Minute gestartet.</numerusform>
            <numerusform>Sein Drucker ist angehalten und wurde nicht innerhalb von %n Minuten gestartet.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting to print.</source>
        <translation>Wartet auf den Druck.</translation>
    </message>
    <message>
        <source>Printing.</source>
        <translation>Wird gedruckt.</translation>
    </message>
    <message>
        <source>Printed.</source>
        <translation>Gedruckt.</translation>
    </message>
    <message>
        <source>The print server no longer knows this job.</source>
        <translation>Der Druckserver kennt diesen Auftrag nicht mehr.</translation>
    </message>
    <message>
        <source>The printer said: &quot;%1&quot;.</source>
        <translation>Der Drucker meldete: „%1“.</translation>
    </message>
    <message numerus="yes">
        <source>The print server kept no record of how %n job(s) ended, so whether these file(s) printed is not known:</source>
        <translation>
            <numerusform>Der Druckserver hat nicht festgehalten, wie %n Auftrag endete; ob diese Datei gedruckt wurde, ist nicht bekannt:</numerusform>
            <numerusform>Der Druckserver hat nicht festgehalten, wie %n Aufträge endeten; ob diese Dateien gedruckt wurden, ist nicht bekannt:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting to print, and not started within %n minute(s).</source>
        <translation>
            <numerusform>Wartet auf den Druck und wurde nicht innerhalb von %n Minute begonnen.</numerusform>
            <numerusform>Wartet auf den Druck und wurde nicht innerhalb von %n Minuten begonnen.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LpOptionsKeeper</name>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>sein Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>it cannot be removed</source>
        <translation>sie kann nicht entfernt werden</translation>
    </message>
</context>
<context>
    <name>PauseOption</name>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n Sekunde</numerusform>
            <numerusform>%n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>Please use this pause feature if blank pages are being printed or if files are being skipped.<byte value="xd"/>
<byte value="xd"/>
By pausing, you will give time for the print jobs to queue properly with the physical printer.</source>
        <translation>Bitte nutzen Sie die Pause, wenn leere Seiten gedruckt oder Dateien übersprungen werden.<byte value="xd"/>
<byte value="xd"/>
Mit der Pause geben Sie den Druckaufträgen Zeit, sich beim Drucker richtig einzureihen.</translation>
    </message>
</context>
<context>
    <name>PrintRun</name>
    <message>
        <source>No files added.</source>
        <translation>Keine Dateien hinzugefügt.</translation>
    </message>
    <message>
        <source>Processing: %1</source>
        <translation>In Arbeit: %1</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>%1 could not be made the default again.</source>
        <translation>%1 konnte nicht wieder zum Standard gemacht werden.</translation>
    </message>
    <message>
        <source>%1, %2 of %3</source>
        <extracomment>Where the run is, for screen readers: the caption, then &quot;2 of 3&quot;.</extracomment>
        <translation>%1, %2 von %3</translation>
    </message>
    <message>
        <source>The journal of this run cannot be written in %1. If Quillmark stops in the middle of the run, it cannot offer the files it did not print at its next start.</source>
        <translation>Das Protokoll dieses Druckdurchlaufs kann in %1 nicht geschrieben werden. Endet Quillmark mitten im Durchlauf, kann es die nicht gedruckten Dateien beim nächsten Start nicht erneut anbieten.</translation>
    </message>
    <message>
        <source>Its job %1 may have reached the printer: the print server cannot say whether it did.</source>
        <translation>Sein Auftrag %1 hat den Drucker vielleicht erreicht: Der Druckserver kann nicht sagen, ob das geschah.</translation>
    </message>
    <message numerus="yes">
        <source>The fronts are printed: %n sheet(s). Take the whole stack out of the printer, turn it over without changing its order, put it back in the paper tray, then press OK to print the backs.</source>
        <translation>
            <numerusform>Die Vorderseiten sind gedruckt: %n Blatt. Nehmen Sie den ganzen Stapel aus dem Drucker, drehen Sie ihn um, ohne seine Reihenfolge zu ändern, legen Sie ihn zurück in das Papierfach und drücken Sie dann OK, um die Rückseiten zu drucken.</numerusform>
            <numerusform>Die Vorderseiten sind gedruckt: %n Blätter. Nehmen Sie den ganzen Stapel aus dem Drucker, drehen Sie ihn um, ohne seine Reihenfolge zu ändern, legen Sie ihn zurück in das Papierfach und drücken Sie dann OK, um die Rückseiten zu drucken.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (fronts)</source>
        <extracomment>A job of a run printed two-sided by hand: the file, and its side.</extracomment>
        <translation>%1 (Vorderseiten)</translation>
    </message>
    <message>
        <source>%1 (backs)</source>
        <translation>%1 (Rückseiten)</translation>
    </message>
    <message>
        <source>fronts: %1 of %2</source>
        <translation>Vorderseiten: %1 von %2</translation>
    </message>
    <message>
        <source>backs: %1 of %2</source>
        <translation>Rückseiten: %1 von %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n sheet(s) have their front printed and no back.</source>
        <translation>
            <numerusform>%n Blatt hat die Vorderseite gedruckt und keine Rückseite.</numerusform>
            <numerusform>%n Blätter haben die Vorderseite gedruckt und keine Rückseite.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PrintSettingsChoice</name>
    <message>
        <source>The print settings could not be kept: %1</source>
        <translation>Die Druckeinstellungen konnten nicht gespeichert werden: %1</translation>
    </message>
</context>
<context>
    <name>PrintSettingsDialog</name>
    <message>
        <source>Print Settings</source>
        <translation>Druckeinstellungen</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Lange Kante</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Kurze Kante</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>The stored value of %1 was not valid and was replaced by the default.</source>
        <translation>Der gespeicherte Wert von %1 war ungültig und wurde durch den Standardwert ersetzt.</translation>
    </message>
    <message>
        <source>%1 cannot print two-sided (%2): Two-sided was set to Off.</source>
        <translation>%1 kann nicht beidseitig drucken (%2): Beidseitig wurde auf Aus gesetzt.</translation>
    </message>
    <message>
        <source>%1 has no paper %2: Paper was set to the printer&apos;s default.</source>
        <translation>%1 hat kein Papier %2: Papier wurde auf den Standard des Druckers gesetzt.</translation>
    </message>
    <message>
        <source>&amp;Printer:</source>
        <translation>&amp;Drucker:</translation>
    </message>
    <message>
        <source> (collated)</source>
        <translation> (sortiert)</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Kopien:</translation>
    </message>
    <message>
        <source>&amp;Two-sided:</source>
        <translation>&amp;Beidseitig:</translation>
    </message>
    <message>
        <source>Pages per &amp;sheet:</source>
        <translation>Seiten pro &amp;Blatt:</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>&amp;Orientation:</source>
        <translation>&amp;Ausrichtung:</translation>
    </message>
    <message>
        <source>P&amp;aper:</source>
        <translation>P&amp;apier:</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> pt</translation>
    </message>
    <message>
        <source>&amp;Font size:</source>
        <translation>&amp;Schriftgröße:</translation>
    </message>
    <message>
        <source>File name and page number</source>
        <translation>Dateiname und Seitenzahl</translation>
    </message>
    <message>
        <source>Listing: file name, date, page N of M</source>
        <translation>Listing: Dateiname, Datum, Seite N von M</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>&amp;Header and footer:</source>
        <translation>&amp;Kopf- und Fußzeile:</translation>
    </message>
    <message>
        <source>&amp;Line numbers</source>
        <translation>&amp;Zeilennummern</translation>
    </message>
    <message>
        <source>Wrap</source>
        <translation>Umbrechen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Abschneiden</translation>
    </message>
    <message>
        <source>Lo&amp;ng lines:</source>
        <translation>La&amp;nge Zeilen:</translation>
    </message>
    <message>
        <source>The printer&apos;s default</source>
        <translation>Standard des Druckers</translation>
    </message>
    <message>
        <source>%1 (default)</source>
        <translation>%1 (Standard)</translation>
    </message>
    <message>
        <source>The print server did not say what %1 can do: two-sided and paper stay as they were.</source>
        <translation>Der Druckserver hat nicht gesagt, was %1 kann: Beidseitig und Papier bleiben, wie sie waren.</translation>
    </message>
    <message>
        <source>Counting the pages...</source>
        <translation>Seiten werden gezählt...</translation>
    </message>
    <message>
        <source>%1 file(s), %2 page(s) on %3 sheet(s)</source>
        <translation>%1 Datei(en), %2 Seite(n) auf %3 Blatt</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>Not counted (the text printer could not read them): %1</source>
        <translation>Nicht gezählt (der Textdrucker konnte sie nicht lesen): %1</translation>
    </message>
    <message>
        <source>Manually (turn the stack over)</source>
        <translation>Von Hand (Stapel umdrehen)</translation>
    </message>
    <message>
        <source>The printer lays its pages face down</source>
        <translation>Der Drucker legt die Seiten mit der Druckseite nach unten ab</translation>
    </message>
    <message>
        <source>The printer lays its pages face up</source>
        <translation>Der Drucker legt die Seiten mit der Druckseite nach oben ab</translation>
    </message>
    <message>
        <source>Print a T&amp;wo-Sided Test Page</source>
        <translation>Beidseitige &amp;Testseite drucken</translation>
    </message>
    <message>
        <source>Output t&amp;ray:</source>
        <translation>A&amp;usgabefach:</translation>
    </message>
    <message>
        <source>The header and line numbers apply to text files only.</source>
        <translation>Kopfzeile und Zeilennummern gelten nur für Textdateien.</translation>
    </message>
    <message>
        <source>Pages not known (PostScript without page comments): %1</source>
        <translation>Seitenzahl unbekannt (PostScript ohne Seitenkommentare): %1</translation>
    </message>
</context>
<context>
    <name>PrinterSelection</name>
    <message>
        <source>The default printer %1 is not in the list of printers.</source>
        <translation>Der Standarddrucker %1 ist nicht in der Liste der Drucker.</translation>
    </message>
    <message>
        <source>Error No: %1<byte value="xd"/>
%2<byte value="xd"/>
Has occured in %3<byte value="xd"/>
Please contact Technical Support</source>
        <translation>Fehler Nr.: %1<byte value="xd"/>
%2<byte value="xd"/>
Aufgetreten in %3<byte value="xd"/>
Bitte wenden Sie sich an den technischen Support</translation>
    </message>
    <message>
        <source>Cannot set printer.</source>
        <translation>Der Drucker kann nicht eingestellt werden.</translation>
    </message>
</context>
<context>
    <name>PrivateFolder</name>
    <message>
        <source>The folder %1 could not be made: %2</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>The folder %1 could not be opened.</source>
        <translation>Der Ordner %1 konnte nicht geöffnet werden.</translation>
    </message>
</context>
<context>
    <name>Processes</name>
    <message>
        <source>%1 cannot be started: %2</source>
        <translation>%1 kann nicht gestartet werden: %2</translation>
    </message>
</context>
<context>
    <name>QtSettingsStore</name>
    <message>
        <source>The settings file %1 ends in an unfinished line.</source>
        <translation>Die Einstellungsdatei %1 endet mit einer unvollständigen Zeile.</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>Invalid picture: %1</source>
        <translation>Ungültiges Bild: %1</translation>
    </message>
    <message>
        <source>The skin file is damaged (not text): %1</source>
        <translation>Die Skin-Datei ist beschädigt (kein Text): %1</translation>
    </message>
    <message>
        <source>The skin file is damaged (unbalanced braces): %1</source>
        <translation>Die Skin-Datei ist beschädigt (Klammern nicht ausgeglichen): %1</translation>
    </message>
</context>
<context>
    <name>RunOnDesktop</name>
    <message>
        <source>Stopped after %1 of %2 file(s).</source>
        <translation>Angehalten nach %1 von %2 Datei(en).</translation>
    </message>
    <message>
        <source>%1 of %2 file(s) could not be sent to the printer.</source>
        <translation>%1 von %2 Datei(en) konnten nicht an den Drucker gesendet werden.</translation>
    </message>
    <message>
        <source>Print job(s) sent to the printer.</source>
        <translation>Druckauftrag/-aufträge an den Drucker gesendet.</translation>
    </message>
    <message>
        <source>Printing has ended</source>
        <translation>Der Druck ist beendet</translation>
    </message>
    <message>
        <source>Printing is complete</source>
        <translation>Alles gedruckt</translation>
    </message>
    <message>
        <source>%1 of %2 file(s) printed.</source>
        <translation>%1 von %2 Datei(en) gedruckt.</translation>
    </message>
    <message>
        <source>%1 page(s) printed.</source>
        <translation>%1 Seite(n) gedruckt.</translation>
    </message>
</context>
<context>
    <name>RunResume</name>
    <message>
        <source>The last print run ended after %1 of %2 file(s). Add the %3 file(s) it did not print to the list?</source>
        <translation>Der letzte Druckdurchlauf endete nach %1 von %2 Datei(en). Die %3 nicht gedruckte(n) Datei(en) zur Liste hinzufügen?</translation>
    </message>
    <message>
        <source>The last print run on %1 ended after %2 of %3 file(s). Add the %4 file(s) it did not print to the list? They print on %1 unless you choose another printer.</source>
        <translation>Der letzte Druckdurchlauf auf %1 endete nach %2 von %3 Datei(en). Die %4 nicht gedruckte(n) Datei(en) zur Liste hinzufügen? Sie werden auf %1 gedruckt, sofern Sie keinen anderen Drucker wählen.</translation>
    </message>
    <message>
        <source>Waiting for the last print run&apos;s text printer to finish...</source>
        <translation>Warten, bis der Textdrucker des letzten Druckdurchlaufs fertig ist...</translation>
    </message>
    <message>
        <source>A text printer of the last print run is still at work. The files that run did not print are offered at the next start.</source>
        <translation>Ein Textdrucker des letzten Druckdurchlaufs arbeitet noch. Die Dateien, die dieser Durchlauf nicht gedruckt hat, werden beim nächsten Start angeboten.</translation>
    </message>
    <message>
        <source>The print server cannot be reached, so it is not known which files of the last print run printed. Quillmark asks again at its next start.</source>
        <translation>Der Druckserver ist nicht erreichbar, daher ist nicht bekannt, welche Dateien des letzten Druckdurchlaufs gedruckt wurden. Quillmark fragt beim nächsten Start erneut.</translation>
    </message>
    <message>
        <source>The printer %1 of the last print run is not there any more. Choose the printer for its files.</source>
        <translation>Der Drucker %1 des letzten Druckdurchlaufs ist nicht mehr vorhanden. Wählen Sie den Drucker für seine Dateien.</translation>
    </message>
    <message>
        <source>The last print run printed two-sided by hand and ended in the fronts, after %1 of %2 file(s). Print the fronts of the other %3 file(s), then the backs of all %4?</source>
        <translation>Der letzte Druckdurchlauf druckte beidseitig von Hand und endete bei den Vorderseiten, nach %1 von %2 Datei(en). Die Vorderseiten der übrigen %3 Datei(en) drucken, dann die Rückseiten aller %4?</translation>
    </message>
    <message>
        <source>The last print run on %1 printed two-sided by hand and ended in the fronts, after %2 of %3 file(s). Print the fronts of the other %4 file(s), then the backs of all %5?</source>
        <translation>Der letzte Druckdurchlauf auf %1 druckte beidseitig von Hand und endete bei den Vorderseiten, nach %2 von %3 Datei(en). Die Vorderseiten der übrigen %4 Datei(en) drucken, dann die Rückseiten aller %5?</translation>
    </message>
    <message>
        <source>The last print run printed the fronts of %1 file(s) and ended before their backs. Put the stack back if you took it out, and print the backs of these %1 file(s)?</source>
        <translation>Der letzte Druckdurchlauf druckte die Vorderseiten von %1 Datei(en) und endete vor ihren Rückseiten. Legen Sie den Stapel zurück, falls Sie ihn herausgenommen haben, und die Rückseiten dieser %1 Datei(en) drucken?</translation>
    </message>
    <message>
        <source>The last print run on %1 printed the fronts of %2 file(s) and ended before their backs. Put the stack back if you took it out, and print the backs of these %2 file(s)?</source>
        <translation>Der letzte Druckdurchlauf auf %1 druckte die Vorderseiten von %2 Datei(en) und endete vor ihren Rückseiten. Legen Sie den Stapel zurück, falls Sie ihn herausgenommen haben, und die Rückseiten dieser %2 Datei(en) drucken?</translation>
    </message>
    <message>
        <source>The last print run ended in the backs, after %1 of %2 file(s). Print the backs of the other %3 file(s)?</source>
        <translation>Der letzte Druckdurchlauf endete bei den Rückseiten, nach %1 von %2 Datei(en). Die Rückseiten der übrigen %3 Datei(en) drucken?</translation>
    </message>
    <message>
        <source>The last print run on %1 ended in the backs, after %2 of %3 file(s). Print the backs of the other %4 file(s)?</source>
        <translation>Der letzte Druckdurchlauf auf %1 endete bei den Rückseiten, nach %2 von %3 Datei(en). Die Rückseiten der übrigen %4 Datei(en) drucken?</translation>
    </message>
    <message>
        <source>The printer %1 of the last print run is not there any more.</source>
        <translation>Der Drucker %1 des letzten Druckdurchlaufs ist nicht mehr vorhanden.</translation>
    </message>
    <message>
        <source>The printer %1 of the last print run is not there any more. The rest of that run prints on %2.</source>
        <translation>Der Drucker %1 des letzten Druckdurchlaufs ist nicht mehr vorhanden. Der Rest dieses Durchlaufs wird auf %2 gedruckt.</translation>
    </message>
</context>
<context>
    <name>RunSummary</name>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>Print job(s) sent to the printer.</source>
        <translation>Druckauftrag/-aufträge an den Drucker gesendet.</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 file(s) could not be sent to the printer:</source>
        <translation>
            <numerusform>%n von %1 Datei(en) konnte nicht an den Drucker gesendet werden:</numerusform>
            <numerusform>%n von %1 Datei(en) konnten nicht an den Drucker gesendet werden:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>und %n weitere</numerusform>
            <numerusform>und %n weitere</numerusform>
        </translation>
    </message>
    <message>
        <source>Your previous default printer could not be put back: %1<byte value="xd"/>Quillmark puts it back the next time it starts.</source>
        <translation>Ihr bisheriger Standarddrucker konnte nicht wiederhergestellt werden: %1<byte value="xd"/>Quillmark stellt ihn beim nächsten Start wieder her.</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 file(s).</source>
        <translation>Angehalten nach %1 von %2 Datei(en).</translation>
    </message>
</context>
<context>
    <name>SampleFiles</name>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Soll der Ordner geöffnet werden, in dem diese Beispieldateien liegen (damit Sie sie ansehen können, bevor Sie mit ihnen arbeiten)?</translation>
    </message>
</context>
<context>
    <name>Scramble</name>
    <message>
        <source>The scrambling key is empty.</source>
        <translation>Der Schlüssel zum Verwürfeln ist leer.</translation>
    </message>
    <message>
        <source>The recorded list of sample files is damaged.</source>
        <translation>Die gespeicherte Liste der Beispieldateien ist beschädigt.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 cannot be read or written.</source>
        <translation>Die Einstellungsdatei %1 kann nicht gelesen oder geschrieben werden.</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged.</source>
        <translation>Die Einstellungsdatei %1 ist beschädigt.</translation>
    </message>
    <message>
        <source>The setting was not saved.</source>
        <translation>Die Einstellung wurde nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>StartPrinting</name>
    <message>
        <source>Stop printing after the current file?</source>
        <translation>Nach der aktuellen Datei mit dem Drucken aufhören?</translation>
    </message>
</context>
<context>
    <name>StoppedPrinter</name>
    <message>
        <source>Paused</source>
        <translation>Pausiert</translation>
    </message>
    <message>
        <source>Waiting: %1 is stopped (%2)</source>
        <translation>Warten: %1 ist angehalten (%2)</translation>
    </message>
</context>
<context>
    <name>TextPrinterDriver</name>
    <message>
        <source>It was not handed to quillmark-print.</source>
        <translation>Sie wurde nicht an quillmark-print übergeben.</translation>
    </message>
    <message>
        <source>Notepad could not be found.</source>
        <translation>Notepad wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>quillmark-print could not be found at %1.</source>
        <translation>quillmark-print wurde nicht unter %1 gefunden.</translation>
    </message>
    <message>
        <source>quillmark-print could not be started: %1</source>
        <translation>quillmark-print konnte nicht gestartet werden: %1</translation>
    </message>
    <message>
        <source>quillmark-print was ended by signal %1 (%2).</source>
        <translation>quillmark-print wurde durch Signal %1 beendet (%2).</translation>
    </message>
    <message>
        <source>quillmark-print ended with exit status %1.</source>
        <translation>quillmark-print endete mit Status %1.</translation>
    </message>
</context>
<context>
    <name>TwoSidedTestPage</name>
    <message>
        <source>front %1</source>
        <translation>Vorderseite %1</translation>
    </message>
    <message>
        <source>back %1</source>
        <translation>Rückseite %1</translation>
    </message>
    <message>
        <source>Turn this sheet over: its back must say BACK 1. If it does not, choose the other face for the output tray in Print Settings.</source>
        <translation>Drehen Sie dieses Blatt um: Auf seiner Rückseite muss RÜCKSEITE 1 stehen. Wenn nicht, wählen Sie in den Druckeinstellungen die andere Ablage für das Ausgabefach.</translation>
    </message>
</context>
<context>
    <name>TwoSidedTestRun</name>
    <message>
        <source>A print run is in progress. Print the test page once it has ended.</source>
        <translation>Ein Druckdurchlauf läuft. Drucken Sie die Testseite, wenn er beendet ist.</translation>
    </message>
    <message>
        <source>The test page cannot be written: %1</source>
        <translation>Die Testseite kann nicht geschrieben werden: %1</translation>
    </message>
</context>
</TS>

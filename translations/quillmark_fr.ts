<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AddAllFiles</name>
    <message>
        <source>Enter file extension to load:</source>
        <translation>Saisissez l&apos;extension des fichiers à charger :</translation>
    </message>
    <message>
        <source>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>(* pour tous les fichiers, txt pour tous les fichiers txt, doc pour tous les fichiers doc, etc.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Veuillez choisir un dossier :</translation>
    </message>
</context>
<context>
    <name>AddFilesByDialog</name>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Ajouter des fichiers – maintenez Ctrl pour en choisir plusieurs</translation>
    </message>
    <message>
        <source>Text Files (*.txt)|*.txt|All Files (*.*)|*.*|</source>
        <extracomment>The names of the two filters between their patterns: only the names change.</extracomment>
        <translation>Fichiers texte (*.txt)|*.txt|Tous les fichiers (*.*)|*.*|</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Vous avez choisi trop de fichiers à ajouter.<byte value="xd"/><byte value="xd"/>Essayez de les ajouter avec le bouton « Ajouter tout un dossier ».</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Prints many text files in one run. Files and folders named here are added to the list as if they had been dropped on it: a folder adds every file in it and in its sub-folders.</source>
        <translation>Imprime de nombreux fichiers texte en une seule fois. Les fichiers et dossiers nommés ici sont ajoutés à la liste comme s&apos;ils y avaient été déposés : un dossier ajoute tous les fichiers qu&apos;il contient, sous-dossiers compris.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Afficher cette aide.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>Afficher la version.</translation>
    </message>
    <message>
        <source>Files and folders to add to the list.</source>
        <translation>Fichiers et dossiers à ajouter à la liste.</translation>
    </message>
    <message>
        <source>Try &apos;quillmark --help&apos; for more information.</source>
        <translation>Essayez « quillmark --help » pour en savoir plus.</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Utilisation : %1</translation>
    </message>
    <message>
        <source>These names from the command line are not valid file names on this system and were not added:</source>
        <translation>Ces noms de la ligne de commande ne sont pas des noms de fichier valides sur ce système et n&apos;ont pas été ajoutés :</translation>
    </message>
</context>
<context>
    <name>CupsPrintJobs</name>
    <message>
        <source>The print server cannot be reached: %1</source>
        <translation>Le serveur d&apos;impression est injoignable : %1</translation>
    </message>
    <message>
        <source>The print server cannot be reached: it did not answer within %1 seconds.</source>
        <translation>Le serveur d&apos;impression est injoignable : il n&apos;a pas répondu en %1 secondes.</translation>
    </message>
</context>
<context>
    <name>CupsPrinters</name>
    <message>
        <source>The print server cannot be reached: it did not answer within %1 seconds.</source>
        <translation>Le serveur d&apos;impression est injoignable : il n&apos;a pas répondu en %1 secondes.</translation>
    </message>
    <message>
        <source>The print server cannot be reached: %1 (IPP status 0x%2)</source>
        <translation>Le serveur d&apos;impression est injoignable : %1 (état IPP 0x%2)</translation>
    </message>
    <message>
        <source>No printer name was given.</source>
        <translation>Aucun nom d&apos;imprimante n&apos;a été donné.</translation>
    </message>
    <message>
        <source>There is no printer named %1.</source>
        <translation>Il n&apos;y a pas d&apos;imprimante nommée %1.</translation>
    </message>
    <message>
        <source>The default printer cannot be saved: %1</source>
        <translation>L&apos;imprimante par défaut ne peut pas être enregistrée : %1</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>The file name buffer is too small for the selection.</source>
        <translation>La mémoire réservée aux noms de fichier est trop petite pour la sélection.</translation>
    </message>
</context>
<context>
    <name>DocumentFacts</name>
    <message>
        <source>PNG image, 1 page</source>
        <translation>Image PNG, 1 page</translation>
    </message>
    <message>
        <source>JPEG image, 1 page</source>
        <translation>Image JPEG, 1 page</translation>
    </message>
    <message>
        <source>TIFF image, 1 page</source>
        <translation>Image TIFF, 1 page</translation>
    </message>
    <message>
        <source>GIF image, 1 page</source>
        <translation>Image GIF, 1 page</translation>
    </message>
    <message>
        <source>PDF, 1 page</source>
        <translation>PDF, 1 page</translation>
    </message>
    <message numerus="yes">
        <source>PDF, %n pages</source>
        <translation>
            <numerusform>PDF, %n page</numerusform>
            <numerusform>PDF, %n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>PDF, cannot be read</source>
        <translation>PDF, illisible</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>PostScript, 1 page</source>
        <translation>PostScript, 1 page</translation>
    </message>
    <message numerus="yes">
        <source>PostScript, %n pages</source>
        <translation>
            <numerusform>PostScript, %n page</numerusform>
            <numerusform>PostScript, %n pages</numerusform>
        </translation>
    </message>
    <message>
        <source>PostScript, pages not known</source>
        <translation>PostScript, nombre de pages inconnu</translation>
    </message>
    <message>
        <source>PostScript, cannot be read</source>
        <translation>PostScript, illisible</translation>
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
        <translation>dans %1 à la ligne %2</translation>
    </message>
    <message>
        <source>Please email screenshot of this message to %1</source>
        <translation>Veuillez envoyer une capture d&apos;écran de ce message par e-mail à %1</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Erreur de l&apos;application</translation>
    </message>
</context>
<context>
    <name>Failure</name>
    <message>
        <source>Type mismatch</source>
        <translation>Type incompatible</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Dépassement de capacité</translation>
    </message>
    <message>
        <source>Invalid property value</source>
        <translation>Valeur de propriété non valide</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>Division par zéro</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>1 copy</source>
        <translation>1 exemplaire</translation>
    </message>
    <message numerus="yes">
        <source>%n copies</source>
        <translation>
            <numerusform>%n exemplaire</numerusform>
            <numerusform>%n exemplaires</numerusform>
        </translation>
    </message>
    <message>
        <source>pages %1</source>
        <translation>pages %1</translation>
    </message>
    <message>
        <source>two-sided, long edge</source>
        <translation>recto verso, bord long</translation>
    </message>
    <message>
        <source>two-sided, short edge</source>
        <translation>recto verso, bord court</translation>
    </message>
    <message>
        <source>one-sided</source>
        <translation>recto</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the parts of a file&apos;s own settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>two-sided by hand</source>
        <translation>recto verso à la main</translation>
    </message>
</context>
<context>
    <name>FilePreview</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Ouvrir le dossier parent</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>Le dossier %1 n&apos;a pas pu être créé.</translation>
    </message>
    <message>
        <source>quillmark-print ended with exit status %1.</source>
        <translation>quillmark-print s&apos;est terminé avec le code de sortie %1.</translation>
    </message>
    <message>
        <source>No preview of %1 could be made.

%2</source>
        <translation>Aucun aperçu de %1 n&apos;a pu être créé.

%2</translation>
    </message>
    <message>
        <source>The preview of %1 was made, but no program to show PDF files could be started.</source>
        <translation>L&apos;aperçu de %1 a été créé, mais aucun programme d&apos;affichage des fichiers PDF n&apos;a pu être lancé.</translation>
    </message>
    <message>
        <source>The folder %1 could not be opened.</source>
        <translation>Le dossier %1 n&apos;a pas pu être ouvert.</translation>
    </message>
    <message>
        <source>Settings for This File…</source>
        <translation>Réglages de ce fichier…</translation>
    </message>
    <message>
        <source>Print Settings…</source>
        <translation>Réglages d&apos;impression…</translation>
    </message>
    <message>
        <source>The preview cannot show %1, but it prints as it is.</source>
        <translation>L&apos;aperçu ne peut pas montrer %1, mais le fichier s&apos;imprime tel quel.</translation>
    </message>
    <message numerus="yes">
        <source>The preview shows one page a sheet. The printer puts %n pages on each sheet of %1 when it prints.</source>
        <translation>
            <numerusform>L&apos;aperçu montre une page par feuille. À l&apos;impression, l&apos;imprimante met %n page sur chaque feuille de %1.</numerusform>
            <numerusform>L&apos;aperçu montre une page par feuille. À l&apos;impression, l&apos;imprimante met %n pages sur chaque feuille de %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileSettingsDialog</name>
    <message>
        <source>Off</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Bord long</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Bord court</translation>
    </message>
    <message>
        <source>Settings for This File</source>
        <translation>Réglages de ce fichier</translation>
    </message>
    <message>
        <source>As for the run</source>
        <translation>Comme pour l&apos;impression</translation>
    </message>
    <message>
        <source>All pages</source>
        <translation>Toutes les pages</translation>
    </message>
    <message>
        <source>Empty for all pages, or pages and ranges such as 1-3,7</source>
        <translation>Vide pour toutes les pages, ou des pages et plages comme 1-3,7</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Exemplaires :</translation>
    </message>
    <message>
        <source>&amp;Pages:</source>
        <translation>&amp;Pages :</translation>
    </message>
    <message>
        <source>&amp;Two-sided:</source>
        <translation>&amp;Recto verso :</translation>
    </message>
    <message>
        <source>As for the &amp;Run</source>
        <translation>Comme pour l&apos;&amp;impression</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of pages. Write page numbers from 1 and ranges, separated by commas, such as 1-3,7 or 10-; or leave it empty for all pages.</source>
        <translation>« %1 » n&apos;est pas une liste de pages. Écrivez des numéros de page à partir de 1 et des plages, séparés par des virgules, comme 1-3,7 ou 10- ; ou laissez vide pour toutes les pages.</translation>
    </message>
    <message>
        <source>Manually (turn the stack over)</source>
        <translation>À la main (retourner la pile)</translation>
    </message>
</context>
<context>
    <name>FileSystem</name>
    <message>
        <source>Permission denied: %1</source>
        <translation>Permission refusée : %1</translation>
    </message>
    <message>
        <source>Path not found: %1</source>
        <translation>Chemin introuvable : %1</translation>
    </message>
</context>
<context>
    <name>FolderScan</name>
    <message numerus="yes">
        <source>%n file(s) not added: their names are not valid text in the system&apos;s file-name encoding, so they cannot be listed under their own names.<byte value="xd"/>
The first is in: %1</source>
        <translation>
            <numerusform>%n fichier non ajouté : son nom n&apos;est pas un texte valide dans le codage des noms de fichier du système et ne peut donc pas être affiché tel quel.<byte value="xd"/>
Il se trouve dans : %1</numerusform>
            <numerusform>%n fichiers non ajoutés : leurs noms ne sont pas un texte valide dans le codage des noms de fichier du système et ne peuvent donc pas être affichés tels quels.<byte value="xd"/>
Le premier se trouve dans : %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(and %n more like it in this scan)</source>
        <translation>
            <numerusform>(et %n autre cas semblable dans cette recherche)</numerusform>
            <numerusform>(et %n autres cas semblables dans cette recherche)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 file(s) not added: their full paths are longer than the system allows (%2 bytes).<byte value="xd"/>
The first is in: %3</source>
        <translation>%1 fichier(s) non ajouté(s) : leurs chemins complets dépassent la longueur permise par le système (%2 octets).<byte value="xd"/>
Le premier se trouve dans : %3</translation>
    </message>
    <message>
        <source>%1 folder(s) not added, nor anything in them: their names are not valid text in the system&apos;s file-name encoding or hold &quot;?&quot; or control characters, or their paths are longer than the system allows.<byte value="xd"/>
The first is in: %2</source>
        <translation>%1 dossier(s) non ajouté(s), ni rien de ce qu&apos;ils contiennent : leurs noms ne sont pas un texte valide dans le codage des noms de fichier du système ou contiennent « ? » ou des caractères de contrôle, ou leurs chemins dépassent la longueur permise par le système.<byte value="xd"/>
Le premier se trouve dans : %2</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Text File(s)</source>
        <translation>Fichier(s) texte</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>Select Printer</source>
        <translation>Choix de l&apos;imprimante</translation>
    </message>
    <message>
        <source>Pause Option</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause help</source>
        <translation>Aide sur la pause</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Glissez-déposez des fichiers ici. Double-cliquez sur un élément pour le retirer. Tirez la ligne | vers la droite, hors de la fenêtre, pour voir les noms en entier.</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <source>Add Text File(s)</source>
        <translation>Ajouter des fichiers</translation>
    </message>
    <message>
        <source>Add All Text Files In Folder</source>
        <translation>Ajouter tout un dossier</translation>
    </message>
    <message>
        <source>Start Printing</source>
        <translation>Lancer l&apos;impression</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Charger les exemples</translation>
    </message>
    <message>
        <source>Your previous default printer could not be put back: %1<byte value="xd"/>Quillmark tries again the next time it starts.</source>
        <translation>Votre imprimante par défaut précédente n&apos;a pas pu être rétablie : %1<byte value="xd"/>Quillmark réessaiera au prochain démarrage.</translation>
    </message>
</context>
<context>
    <name>JobWatch</name>
    <message>
        <source>%1 of %2 file(s) did not print:</source>
        <translation>%1 fichier(s) sur %2 n&apos;a (n&apos;ont) pas été imprimé(s) :</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>et %1 de plus</translation>
    </message>
    <message>
        <source>Canceled by an operator.</source>
        <translation>Annulé par un opérateur.</translation>
    </message>
    <message>
        <source>Canceled at the printer.</source>
        <translation>Annulé sur l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Canceled by a user.</source>
        <translation>Annulé par un utilisateur.</translation>
    </message>
    <message>
        <source>Canceled.</source>
        <translation>Annulé.</translation>
    </message>
    <message>
        <source>Aborted: the printer could not print the document.</source>
        <translation>Interrompu : l&apos;imprimante n&apos;a pas pu imprimer le document.</translation>
    </message>
    <message>
        <source>Aborted by the print server.</source>
        <translation>Interrompu par le serveur d&apos;impression.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped, and not resumed within %n minute(s).</source>
        <translation>
            <numerusform>Arrêté, et non repris en %n minute.</numerusform>
            <numerusform>Arrêté, et non repris en %n minutes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Held, and not released within %n minute(s).</source>
        <translation>
            <numerusform>Retenu, et non libéré en %n minute.</numerusform>
            <numerusform>Retenu, et non libéré en %n minutes.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Its printer is stopped, and was not started within %n minute(s).</source>
        <translation>
            <numerusform>Son imprimante est arrêtée, et n&apos;a pas été relancée en %n minute.</numerusform>
            <numerusform>Son imprimante est arrêtée, et n&apos;a pas été relancée en %n minutes.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting to print.</source>
        <translation>En attente d&apos;impression.</translation>
    </message>
    <message>
        <source>Printing.</source>
        <translation>Impression en cours.</translation>
    </message>
    <message>
        <source>Printed.</source>
        <translation>Imprimé.</translation>
    </message>
    <message>
        <source>The print server no longer knows this job.</source>
        <translation>Le serveur d&apos;impression ne connaît plus cette tâche.</translation>
    </message>
    <message>
        <source>The printer said: &quot;%1&quot;.</source>
        <translation>L&apos;imprimante a indiqué : « %1 ».</translation>
    </message>
    <message numerus="yes">
        <source>The print server kept no record of how %n job(s) ended, so whether these file(s) printed is not known:</source>
        <translation>
            <numerusform>Le serveur d&apos;impression n&apos;a pas gardé trace de la fin de %n tâche ; on ne sait donc pas si ce fichier a été imprimé :</numerusform>
            <numerusform>Le serveur d&apos;impression n&apos;a pas gardé trace de la fin de %n tâches ; on ne sait donc pas si ces fichiers ont été imprimés :</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting to print, and not started within %n minute(s).</source>
        <translation>
            <numerusform>En attente d&apos;impression, et non commencé en %n minute.</numerusform>
            <numerusform>En attente d&apos;impression, et non commencé en %n minutes.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LpOptionsKeeper</name>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 ne peut pas être écrit : %2</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>son dossier ne peut pas être créé</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 ne peut pas être lu : %2</translation>
    </message>
    <message>
        <source>it cannot be removed</source>
        <translation>il ne peut pas être supprimé</translation>
    </message>
</context>
<context>
    <name>PauseOption</name>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n seconde</numerusform>
            <numerusform>%n secondes</numerusform>
        </translation>
    </message>
    <message>
        <source>Please use this pause feature if blank pages are being printed or if files are being skipped.<byte value="xd"/>
<byte value="xd"/>
By pausing, you will give time for the print jobs to queue properly with the physical printer.</source>
        <translation>Utilisez cette pause si des pages blanches sont imprimées ou si des fichiers sont sautés.<byte value="xd"/>
<byte value="xd"/>
La pause laisse aux travaux d&apos;impression le temps de se placer correctement dans la file de l&apos;imprimante.</translation>
    </message>
</context>
<context>
    <name>PrintRun</name>
    <message>
        <source>No files added.</source>
        <translation>Aucun fichier ajouté.</translation>
    </message>
    <message>
        <source>Processing: %1</source>
        <translation>Traitement : %1</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Progression</translation>
    </message>
    <message>
        <source>%1 could not be made the default again.</source>
        <translation>%1 n&apos;a pas pu redevenir l&apos;imprimante par défaut.</translation>
    </message>
    <message>
        <source>%1, %2 of %3</source>
        <extracomment>Where the run is, for screen readers: the caption, then &quot;2 of 3&quot;.</extracomment>
        <translation>%1, %2 sur %3</translation>
    </message>
    <message>
        <source>The journal of this run cannot be written in %1. If Quillmark stops in the middle of the run, it cannot offer the files it did not print at its next start.</source>
        <translation>Le journal de cette impression ne peut pas être écrit dans %1. Si Quillmark s&apos;arrête au milieu de l&apos;impression, il ne pourra pas proposer au prochain démarrage les fichiers non imprimés.</translation>
    </message>
    <message>
        <source>Its job %1 may have reached the printer: the print server cannot say whether it did.</source>
        <translation>Sa tâche %1 a peut-être atteint l&apos;imprimante : le serveur d&apos;impression ne peut pas le confirmer.</translation>
    </message>
    <message numerus="yes">
        <source>The fronts are printed: %n sheet(s). Take the whole stack out of the printer, turn it over without changing its order, put it back in the paper tray, then press OK to print the backs.</source>
        <translation>
            <numerusform>Les rectos sont imprimés : %n feuille. Sortez toute la pile de l&apos;imprimante, retournez-la sans changer son ordre, remettez-la dans le bac à papier, puis appuyez sur OK pour imprimer les versos.</numerusform>
            <numerusform>Les rectos sont imprimés : %n feuilles. Sortez toute la pile de l&apos;imprimante, retournez-la sans changer son ordre, remettez-la dans le bac à papier, puis appuyez sur OK pour imprimer les versos.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (fronts)</source>
        <extracomment>A job of a run printed two-sided by hand: the file, and its side.</extracomment>
        <translation>%1 (rectos)</translation>
    </message>
    <message>
        <source>%1 (backs)</source>
        <translation>%1 (versos)</translation>
    </message>
    <message>
        <source>fronts: %1 of %2</source>
        <translation>rectos : %1 sur %2</translation>
    </message>
    <message>
        <source>backs: %1 of %2</source>
        <translation>versos : %1 sur %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n sheet(s) have their front printed and no back.</source>
        <translation>
            <numerusform>%n feuille a son recto imprimé et pas de verso.</numerusform>
            <numerusform>%n feuilles ont leur recto imprimé et pas de verso.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PrintSettingsChoice</name>
    <message>
        <source>The print settings could not be kept: %1</source>
        <translation>Les réglages d&apos;impression n&apos;ont pas pu être enregistrés : %1</translation>
    </message>
</context>
<context>
    <name>PrintSettingsDialog</name>
    <message>
        <source>Print Settings</source>
        <translation>Réglages d&apos;impression</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Bord long</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Bord court</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Non</translation>
    </message>
    <message>
        <source>The stored value of %1 was not valid and was replaced by the default.</source>
        <translation>La valeur enregistrée de %1 n&apos;était pas valable et a été remplacée par la valeur par défaut.</translation>
    </message>
    <message>
        <source>%1 cannot print two-sided (%2): Two-sided was set to Off.</source>
        <translation>%1 ne sait pas imprimer en recto verso (%2) : Recto verso a été mis à Non.</translation>
    </message>
    <message>
        <source>%1 has no paper %2: Paper was set to the printer&apos;s default.</source>
        <translation>%1 n&apos;a pas de papier %2 : Papier a été mis à celui par défaut de l&apos;imprimante.</translation>
    </message>
    <message>
        <source>&amp;Printer:</source>
        <translation>&amp;Imprimante :</translation>
    </message>
    <message>
        <source> (collated)</source>
        <translation> (assemblés)</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Exemplaires :</translation>
    </message>
    <message>
        <source>&amp;Two-sided:</source>
        <translation>&amp;Recto verso :</translation>
    </message>
    <message>
        <source>Pages per &amp;sheet:</source>
        <translation>Pages par &amp;feuille :</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>&amp;Orientation:</source>
        <translation>&amp;Orientation :</translation>
    </message>
    <message>
        <source>P&amp;aper:</source>
        <translation>P&amp;apier :</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> pt</translation>
    </message>
    <message>
        <source>&amp;Font size:</source>
        <translation>&amp;Taille de police :</translation>
    </message>
    <message>
        <source>File name and page number</source>
        <translation>Nom du fichier et numéro de page</translation>
    </message>
    <message>
        <source>Listing: file name, date, page N of M</source>
        <translation>Listing : nom du fichier, date, page N sur M</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucun</translation>
    </message>
    <message>
        <source>&amp;Header and footer:</source>
        <translation>&amp;En-tête et pied de page :</translation>
    </message>
    <message>
        <source>&amp;Line numbers</source>
        <translation>&amp;Numéros de ligne</translation>
    </message>
    <message>
        <source>Wrap</source>
        <translation>Renvoyer à la ligne</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Couper</translation>
    </message>
    <message>
        <source>Lo&amp;ng lines:</source>
        <translation>Lignes lo&amp;ngues :</translation>
    </message>
    <message>
        <source>The printer&apos;s default</source>
        <translation>Par défaut de l&apos;imprimante</translation>
    </message>
    <message>
        <source>%1 (default)</source>
        <translation>%1 (par défaut)</translation>
    </message>
    <message>
        <source>The print server did not say what %1 can do: two-sided and paper stay as they were.</source>
        <translation>Le serveur d&apos;impression n&apos;a pas dit ce que %1 sait faire : recto verso et papier restent tels quels.</translation>
    </message>
    <message>
        <source>Counting the pages...</source>
        <translation>Comptage des pages...</translation>
    </message>
    <message>
        <source>%1 file(s), %2 page(s) on %3 sheet(s)</source>
        <translation>%1 fichier(s), %2 page(s) sur %3 feuille(s)</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>et %1 de plus</translation>
    </message>
    <message>
        <source>Not counted (the text printer could not read them): %1</source>
        <translation>Non comptés (l&apos;imprimante de texte n&apos;a pas pu les lire) : %1</translation>
    </message>
    <message>
        <source>Manually (turn the stack over)</source>
        <translation>À la main (retourner la pile)</translation>
    </message>
    <message>
        <source>The printer lays its pages face down</source>
        <translation>L&apos;imprimante pose ses pages face imprimée dessous</translation>
    </message>
    <message>
        <source>The printer lays its pages face up</source>
        <translation>L&apos;imprimante pose ses pages face imprimée dessus</translation>
    </message>
    <message>
        <source>Print a T&amp;wo-Sided Test Page</source>
        <translation>Imprimer une page de &amp;test recto verso</translation>
    </message>
    <message>
        <source>Output t&amp;ray:</source>
        <translation>Bac de so&amp;rtie :</translation>
    </message>
    <message>
        <source>The header and line numbers apply to text files only.</source>
        <translation>L&apos;en-tête et les numéros de ligne ne s&apos;appliquent qu&apos;aux fichiers texte.</translation>
    </message>
    <message>
        <source>Pages not known (PostScript without page comments): %1</source>
        <translation>Nombre de pages inconnu (PostScript sans commentaires de pages) : %1</translation>
    </message>
</context>
<context>
    <name>PrinterSelection</name>
    <message>
        <source>The default printer %1 is not in the list of printers.</source>
        <translation>L&apos;imprimante par défaut %1 n&apos;est pas dans la liste des imprimantes.</translation>
    </message>
    <message>
        <source>Error No: %1<byte value="xd"/>
%2<byte value="xd"/>
Has occured in %3<byte value="xd"/>
Please contact Technical Support</source>
        <translation>Erreur n° : %1<byte value="xd"/>
%2<byte value="xd"/>
Survenue dans %3<byte value="xd"/>
Veuillez contacter le support technique</translation>
    </message>
    <message>
        <source>Cannot set printer.</source>
        <translation>Impossible de choisir l&apos;imprimante.</translation>
    </message>
</context>
<context>
    <name>PrivateFolder</name>
    <message>
        <source>The folder %1 could not be made: %2</source>
        <translation>Le dossier %1 n&apos;a pas pu être créé : %2</translation>
    </message>
    <message>
        <source>The folder %1 could not be opened.</source>
        <translation>Le dossier %1 n&apos;a pas pu être ouvert.</translation>
    </message>
</context>
<context>
    <name>Processes</name>
    <message>
        <source>%1 cannot be started: %2</source>
        <translation>%1 ne peut pas être lancé : %2</translation>
    </message>
</context>
<context>
    <name>QtSettingsStore</name>
    <message>
        <source>The settings file %1 ends in an unfinished line.</source>
        <translation>Le fichier de réglages %1 se termine par une ligne inachevée.</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>Invalid picture: %1</source>
        <translation>Image non valide : %1</translation>
    </message>
    <message>
        <source>The skin file is damaged (not text): %1</source>
        <translation>Le fichier d&apos;habillage est endommagé (pas du texte) : %1</translation>
    </message>
    <message>
        <source>The skin file is damaged (unbalanced braces): %1</source>
        <translation>Le fichier d&apos;habillage est endommagé (accolades non appariées) : %1</translation>
    </message>
</context>
<context>
    <name>RunOnDesktop</name>
    <message>
        <source>Stopped after %1 of %2 file(s).</source>
        <translation>Arrêté après %1 fichier(s) sur %2.</translation>
    </message>
    <message>
        <source>%1 of %2 file(s) could not be sent to the printer.</source>
        <translation>%1 fichier(s) sur %2 n&apos;a (n&apos;ont) pas pu être envoyé(s) à l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Print job(s) sent to the printer.</source>
        <translation>Tâche(s) d&apos;impression envoyée(s) à l&apos;imprimante.</translation>
    </message>
    <message>
        <source>Printing has ended</source>
        <translation>L&apos;impression est terminée</translation>
    </message>
    <message>
        <source>Printing is complete</source>
        <translation>Tout est imprimé</translation>
    </message>
    <message>
        <source>%1 of %2 file(s) printed.</source>
        <translation>%1 fichier(s) sur %2 imprimé(s).</translation>
    </message>
    <message>
        <source>%1 page(s) printed.</source>
        <translation>%1 page(s) imprimée(s).</translation>
    </message>
</context>
<context>
    <name>RunResume</name>
    <message>
        <source>The last print run ended after %1 of %2 file(s). Add the %3 file(s) it did not print to the list?</source>
        <translation>La dernière série d&apos;impression s&apos;est arrêtée après %1 fichier(s) sur %2. Ajouter à la liste les %3 fichier(s) non imprimé(s) ?</translation>
    </message>
    <message>
        <source>The last print run on %1 ended after %2 of %3 file(s). Add the %4 file(s) it did not print to the list? They print on %1 unless you choose another printer.</source>
        <translation>La dernière impression sur %1 s&apos;est arrêtée après %2 fichier(s) sur %3. Ajouter à la liste les %4 fichier(s) qu&apos;elle n&apos;a pas imprimé(s) ? Ils seront imprimés sur %1, sauf si vous choisissez une autre imprimante.</translation>
    </message>
    <message>
        <source>Waiting for the last print run&apos;s text printer to finish...</source>
        <translation>Attente de la fin de l&apos;imprimante de texte de la dernière impression...</translation>
    </message>
    <message>
        <source>A text printer of the last print run is still at work. The files that run did not print are offered at the next start.</source>
        <translation>Une imprimante de texte de la dernière impression travaille encore. Les fichiers que cette impression n&apos;a pas imprimés seront proposés au prochain démarrage.</translation>
    </message>
    <message>
        <source>The print server cannot be reached, so it is not known which files of the last print run printed. Quillmark asks again at its next start.</source>
        <translation>Le serveur d&apos;impression est injoignable : on ne sait donc pas quels fichiers de la dernière impression ont été imprimés. Quillmark redemandera au prochain démarrage.</translation>
    </message>
    <message>
        <source>The printer %1 of the last print run is not there any more. Choose the printer for its files.</source>
        <translation>L&apos;imprimante %1 de la dernière impression n&apos;existe plus. Choisissez l&apos;imprimante pour ses fichiers.</translation>
    </message>
    <message>
        <source>The last print run printed two-sided by hand and ended in the fronts, after %1 of %2 file(s). Print the fronts of the other %3 file(s), then the backs of all %4?</source>
        <translation>La dernière impression, recto verso à la main, s&apos;est arrêtée dans les rectos, après %1 fichier(s) sur %2. Imprimer les rectos des %3 autre(s) fichier(s), puis les versos des %4 ?</translation>
    </message>
    <message>
        <source>The last print run on %1 printed two-sided by hand and ended in the fronts, after %2 of %3 file(s). Print the fronts of the other %4 file(s), then the backs of all %5?</source>
        <translation>La dernière impression sur %1, recto verso à la main, s&apos;est arrêtée dans les rectos, après %2 fichier(s) sur %3. Imprimer les rectos des %4 autre(s) fichier(s), puis les versos des %5 ?</translation>
    </message>
    <message>
        <source>The last print run printed the fronts of %1 file(s) and ended before their backs. Put the stack back if you took it out, and print the backs of these %1 file(s)?</source>
        <translation>La dernière impression a imprimé les rectos de %1 fichier(s) et s&apos;est arrêtée avant leurs versos. Remettez la pile si vous l&apos;avez sortie ; imprimer les versos de ces %1 fichier(s) ?</translation>
    </message>
    <message>
        <source>The last print run on %1 printed the fronts of %2 file(s) and ended before their backs. Put the stack back if you took it out, and print the backs of these %2 file(s)?</source>
        <translation>La dernière impression sur %1 a imprimé les rectos de %2 fichier(s) et s&apos;est arrêtée avant leurs versos. Remettez la pile si vous l&apos;avez sortie ; imprimer les versos de ces %2 fichier(s) ?</translation>
    </message>
    <message>
        <source>The last print run ended in the backs, after %1 of %2 file(s). Print the backs of the other %3 file(s)?</source>
        <translation>La dernière impression s&apos;est arrêtée dans les versos, après %1 fichier(s) sur %2. Imprimer les versos des %3 autre(s) fichier(s) ?</translation>
    </message>
    <message>
        <source>The last print run on %1 ended in the backs, after %2 of %3 file(s). Print the backs of the other %4 file(s)?</source>
        <translation>La dernière impression sur %1 s&apos;est arrêtée dans les versos, après %2 fichier(s) sur %3. Imprimer les versos des %4 autre(s) fichier(s) ?</translation>
    </message>
    <message>
        <source>The printer %1 of the last print run is not there any more.</source>
        <translation>L&apos;imprimante %1 de la dernière impression n&apos;est plus là.</translation>
    </message>
    <message>
        <source>The printer %1 of the last print run is not there any more. The rest of that run prints on %2.</source>
        <translation>L&apos;imprimante %1 de la dernière impression n&apos;est plus là. Le reste de cette impression sort sur %2.</translation>
    </message>
</context>
<context>
    <name>RunSummary</name>
    <message>
        <source>Done.</source>
        <translation>Terminé.</translation>
    </message>
    <message>
        <source>Print job(s) sent to the printer.</source>
        <translation>Travaux d&apos;impression envoyés à l&apos;imprimante.</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 file(s) could not be sent to the printer:</source>
        <translation>
            <numerusform>%n fichier sur %1 n&apos;a pas pu être envoyé à l&apos;imprimante :</numerusform>
            <numerusform>%n fichiers sur %1 n&apos;ont pas pu être envoyés à l&apos;imprimante :</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>et %n autre</numerusform>
            <numerusform>et %n autres</numerusform>
        </translation>
    </message>
    <message>
        <source>Your previous default printer could not be put back: %1<byte value="xd"/>Quillmark puts it back the next time it starts.</source>
        <translation>Votre imprimante par défaut précédente n&apos;a pas pu être rétablie : %1<byte value="xd"/>Quillmark la rétablira au prochain démarrage.</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 file(s).</source>
        <translation>Arrêté après %1 fichier(s) sur %2.</translation>
    </message>
</context>
<context>
    <name>SampleFiles</name>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Voulez-vous que ce logiciel ouvre le dossier où sont rangés ces fichiers d&apos;exemple (pour que vous puissiez les consulter avant de travailler avec eux) ?</translation>
    </message>
</context>
<context>
    <name>Scramble</name>
    <message>
        <source>The scrambling key is empty.</source>
        <translation>La clé de brouillage est vide.</translation>
    </message>
    <message>
        <source>The recorded list of sample files is damaged.</source>
        <translation>La liste enregistrée des fichiers d&apos;exemple est endommagée.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 cannot be read or written.</source>
        <translation>Le fichier de réglages %1 ne peut être ni lu ni écrit.</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged.</source>
        <translation>Le fichier de réglages %1 est endommagé.</translation>
    </message>
    <message>
        <source>The setting was not saved.</source>
        <translation>Le réglage n&apos;a pas été enregistré.</translation>
    </message>
</context>
<context>
    <name>StartPrinting</name>
    <message>
        <source>Stop printing after the current file?</source>
        <translation>Arrêter l&apos;impression après le fichier en cours ?</translation>
    </message>
</context>
<context>
    <name>StoppedPrinter</name>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Waiting: %1 is stopped (%2)</source>
        <translation>En attente : %1 est arrêtée (%2)</translation>
    </message>
</context>
<context>
    <name>TextPrinterDriver</name>
    <message>
        <source>It was not handed to quillmark-print.</source>
        <translation>Il n&apos;a pas été transmis à quillmark-print.</translation>
    </message>
    <message>
        <source>Notepad could not be found.</source>
        <translation>Notepad est introuvable.</translation>
    </message>
    <message>
        <source>quillmark-print could not be found at %1.</source>
        <translation>quillmark-print est introuvable à l&apos;emplacement %1.</translation>
    </message>
    <message>
        <source>quillmark-print could not be started: %1</source>
        <translation>quillmark-print n&apos;a pas pu être lancé : %1</translation>
    </message>
    <message>
        <source>quillmark-print was ended by signal %1 (%2).</source>
        <translation>quillmark-print a été arrêté par le signal %1 (%2).</translation>
    </message>
    <message>
        <source>quillmark-print ended with exit status %1.</source>
        <translation>quillmark-print s&apos;est terminé avec le code %1.</translation>
    </message>
</context>
<context>
    <name>TwoSidedTestPage</name>
    <message>
        <source>front %1</source>
        <translation>recto %1</translation>
    </message>
    <message>
        <source>back %1</source>
        <translation>verso %1</translation>
    </message>
    <message>
        <source>Turn this sheet over: its back must say BACK 1. If it does not, choose the other face for the output tray in Print Settings.</source>
        <translation>Retournez cette feuille : son verso doit dire VERSO 1. Sinon, choisissez l&apos;autre face pour le bac de sortie dans les réglages d&apos;impression.</translation>
    </message>
</context>
<context>
    <name>TwoSidedTestRun</name>
    <message>
        <source>A print run is in progress. Print the test page once it has ended.</source>
        <translation>Une impression est en cours. Imprimez la page de test quand elle sera finie.</translation>
    </message>
    <message>
        <source>The test page cannot be written: %1</source>
        <translation>La page de test ne peut pas être écrite : %1</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AddAllFiles</name>
    <message>
        <source>Enter file extension to load:</source>
        <translation>Introduzca la extensión de los archivos que desea cargar:</translation>
    </message>
    <message>
        <source>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>(* para todos los archivos, txt para todos los archivos txt, doc para todos los archivos doc, etc.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Seleccione una carpeta:</translation>
    </message>
</context>
<context>
    <name>AddFilesByDialog</name>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Añadir archivo(s) – mantenga pulsada Ctrl para elegir varios archivos</translation>
    </message>
    <message>
        <source>Text Files (*.txt)|*.txt|All Files (*.*)|*.*|</source>
        <extracomment>The names of the two filters between their patterns: only the names change.</extracomment>
        <translation>Archivos de texto (*.txt)|*.txt|Todos los archivos (*.*)|*.*|</translation>
    </message>
    <message>
        <source>You&apos;ve selected too many files to add.<byte value="xd"/><byte value="xd"/>Please try adding via the &quot;Add All&quot; button.</source>
        <translation>Ha elegido demasiados archivos para añadir.<byte value="xd"/><byte value="xd"/>Pruebe a añadirlos con el botón «Añadir toda una carpeta».</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Prints many text files in one run. Files and folders named here are added to the list as if they had been dropped on it: a folder adds every file in it and in its sub-folders.</source>
        <translation>Imprime muchos archivos de texto de una vez. Los archivos y carpetas indicados aquí se añaden a la lista como si se hubieran soltado sobre ella: una carpeta añade todos sus archivos y los de sus subcarpetas.</translation>
    </message>
    <message>
        <source>Show this help.</source>
        <translation>Mostrar esta ayuda.</translation>
    </message>
    <message>
        <source>Show the version.</source>
        <translation>Mostrar la versión.</translation>
    </message>
    <message>
        <source>Files and folders to add to the list.</source>
        <translation>Archivos y carpetas que se añaden a la lista.</translation>
    </message>
    <message>
        <source>Try &apos;quillmark --help&apos; for more information.</source>
        <translation>Pruebe «quillmark --help» para más información.</translation>
    </message>
    <message>
        <source>Usage: %1</source>
        <translation>Uso: %1</translation>
    </message>
    <message>
        <source>These names from the command line are not valid file names on this system and were not added:</source>
        <translation>Estos nombres de la línea de órdenes no son nombres de archivo válidos en este sistema y no se han añadido:</translation>
    </message>
</context>
<context>
    <name>CupsPrintJobs</name>
    <message>
        <source>The print server cannot be reached: %1</source>
        <translation>No se puede contactar con el servidor de impresión: %1</translation>
    </message>
    <message>
        <source>The print server cannot be reached: it did not answer within %1 seconds.</source>
        <translation>No se puede contactar con el servidor de impresión: no respondió en %1 segundos.</translation>
    </message>
</context>
<context>
    <name>CupsPrinters</name>
    <message>
        <source>The print server cannot be reached: it did not answer within %1 seconds.</source>
        <translation>No se puede acceder al servidor de impresión: no ha respondido en %1 segundos.</translation>
    </message>
    <message>
        <source>The print server cannot be reached: %1 (IPP status 0x%2)</source>
        <translation>No se puede acceder al servidor de impresión: %1 (estado IPP 0x%2)</translation>
    </message>
    <message>
        <source>No printer name was given.</source>
        <translation>No se ha indicado ningún nombre de impresora.</translation>
    </message>
    <message>
        <source>There is no printer named %1.</source>
        <translation>No hay ninguna impresora llamada %1.</translation>
    </message>
    <message>
        <source>The default printer cannot be saved: %1</source>
        <translation>No se puede guardar la impresora predeterminada: %1</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>The file name buffer is too small for the selection.</source>
        <translation>El búfer de nombres de archivo es demasiado pequeño para la selección.</translation>
    </message>
</context>
<context>
    <name>DocumentFacts</name>
    <message>
        <source>PNG image, 1 page</source>
        <translation>Imagen PNG, 1 página</translation>
    </message>
    <message>
        <source>JPEG image, 1 page</source>
        <translation>Imagen JPEG, 1 página</translation>
    </message>
    <message>
        <source>TIFF image, 1 page</source>
        <translation>Imagen TIFF, 1 página</translation>
    </message>
    <message>
        <source>GIF image, 1 page</source>
        <translation>Imagen GIF, 1 página</translation>
    </message>
    <message>
        <source>PDF, 1 page</source>
        <translation>PDF, 1 página</translation>
    </message>
    <message numerus="yes">
        <source>PDF, %n pages</source>
        <translation>
            <numerusform>PDF, %n página</numerusform>
            <numerusform>PDF, %n páginas</numerusform>
        </translation>
    </message>
    <message>
        <source>PDF, cannot be read</source>
        <translation>PDF, no se puede leer</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>PostScript, 1 page</source>
        <translation>PostScript, 1 página</translation>
    </message>
    <message numerus="yes">
        <source>PostScript, %n pages</source>
        <translation>
            <numerusform>PostScript, %n página</numerusform>
            <numerusform>PostScript, %n páginas</numerusform>
        </translation>
    </message>
    <message>
        <source>PostScript, pages not known</source>
        <translation>PostScript, número de páginas desconocido</translation>
    </message>
    <message>
        <source>PostScript, cannot be read</source>
        <translation>PostScript, no se puede leer</translation>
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
        <translation>en %1 en la línea %2</translation>
    </message>
    <message>
        <source>Please email screenshot of this message to %1</source>
        <translation>Envíe una captura de pantalla de este mensaje por correo electrónico a %1</translation>
    </message>
    <message>
        <source>Application Error</source>
        <translation>Error de la aplicación</translation>
    </message>
</context>
<context>
    <name>Failure</name>
    <message>
        <source>Type mismatch</source>
        <translation>No coinciden los tipos</translation>
    </message>
    <message>
        <source>Overflow</source>
        <translation>Desbordamiento</translation>
    </message>
    <message>
        <source>Invalid property value</source>
        <translation>Valor de propiedad no válido</translation>
    </message>
    <message>
        <source>Division by zero</source>
        <translation>División por cero</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>1 copy</source>
        <translation>1 copia</translation>
    </message>
    <message numerus="yes">
        <source>%n copies</source>
        <translation>
            <numerusform>%n copia</numerusform>
            <numerusform>%n copias</numerusform>
        </translation>
    </message>
    <message>
        <source>pages %1</source>
        <translation>páginas %1</translation>
    </message>
    <message>
        <source>two-sided, long edge</source>
        <translation>a doble cara, borde largo</translation>
    </message>
    <message>
        <source>two-sided, short edge</source>
        <translation>a doble cara, borde corto</translation>
    </message>
    <message>
        <source>one-sided</source>
        <translation>a una cara</translation>
    </message>
    <message>
        <source>, </source>
        <comment>between the parts of a file&apos;s own settings</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>two-sided by hand</source>
        <translation>a doble cara a mano</translation>
    </message>
</context>
<context>
    <name>FilePreview</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Open Containing Folder</source>
        <translation>Abrir la carpeta contenedora</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>No se pudo crear la carpeta %1.</translation>
    </message>
    <message>
        <source>quillmark-print ended with exit status %1.</source>
        <translation>quillmark-print terminó con el estado de salida %1.</translation>
    </message>
    <message>
        <source>No preview of %1 could be made.

%2</source>
        <translation>No se pudo crear una vista previa de %1.

%2</translation>
    </message>
    <message>
        <source>The preview of %1 was made, but no program to show PDF files could be started.</source>
        <translation>Se creó la vista previa de %1, pero no se pudo iniciar ningún programa para ver archivos PDF.</translation>
    </message>
    <message>
        <source>The folder %1 could not be opened.</source>
        <translation>No se pudo abrir la carpeta %1.</translation>
    </message>
    <message>
        <source>Settings for This File…</source>
        <translation>Ajustes de este archivo…</translation>
    </message>
    <message>
        <source>Print Settings…</source>
        <translation>Ajustes de impresión…</translation>
    </message>
    <message>
        <source>The preview cannot show %1, but it prints as it is.</source>
        <translation>La vista previa no puede mostrar %1, pero se imprime tal como es.</translation>
    </message>
    <message numerus="yes">
        <source>The preview shows one page a sheet. The printer puts %n pages on each sheet of %1 when it prints.</source>
        <translation>
            <numerusform>La vista previa muestra una página por hoja. Al imprimir, la impresora pone %n página en cada hoja de %1.</numerusform>
            <numerusform>La vista previa muestra una página por hoja. Al imprimir, la impresora pone %n páginas en cada hoja de %1.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FileSettingsDialog</name>
    <message>
        <source>Off</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Borde largo</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Borde corto</translation>
    </message>
    <message>
        <source>Settings for This File</source>
        <translation>Ajustes de este archivo</translation>
    </message>
    <message>
        <source>As for the run</source>
        <translation>Como en la impresión</translation>
    </message>
    <message>
        <source>All pages</source>
        <translation>Todas las páginas</translation>
    </message>
    <message>
        <source>Empty for all pages, or pages and ranges such as 1-3,7</source>
        <translation>Vacío para todas las páginas, o páginas e intervalos como 1-3,7</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Copias:</translation>
    </message>
    <message>
        <source>&amp;Pages:</source>
        <translation>&amp;Páginas:</translation>
    </message>
    <message>
        <source>&amp;Two-sided:</source>
        <translation>&amp;Doble cara:</translation>
    </message>
    <message>
        <source>As for the &amp;Run</source>
        <translation>Como en la &amp;impresión</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a list of pages. Write page numbers from 1 and ranges, separated by commas, such as 1-3,7 or 10-; or leave it empty for all pages.</source>
        <translation>&quot;%1&quot; no es una lista de páginas. Escriba números de página desde 1 e intervalos, separados por comas, como 1-3,7 o 10-; o déjelo vacío para todas las páginas.</translation>
    </message>
    <message>
        <source>Manually (turn the stack over)</source>
        <translation>A mano (dar la vuelta a la pila)</translation>
    </message>
</context>
<context>
    <name>FileSystem</name>
    <message>
        <source>Permission denied: %1</source>
        <translation>Permiso denegado: %1</translation>
    </message>
    <message>
        <source>Path not found: %1</source>
        <translation>No se encuentra la ruta: %1</translation>
    </message>
</context>
<context>
    <name>FolderScan</name>
    <message numerus="yes">
        <source>%n file(s) not added: their names are not valid text in the system&apos;s file-name encoding, so they cannot be listed under their own names.<byte value="xd"/>
The first is in: %1</source>
        <translation>
            <numerusform>%n archivo no añadido: su nombre no es texto válido en la codificación de nombres de archivo del sistema, así que no puede mostrarse con su propio nombre.<byte value="xd"/>
Está en: %1</numerusform>
            <numerusform>%n archivos no añadidos: sus nombres no son texto válido en la codificación de nombres de archivo del sistema, así que no pueden mostrarse con sus propios nombres.<byte value="xd"/>
El primero está en: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>(and %n more like it in this scan)</source>
        <translation>
            <numerusform>(y %n caso más como este en esta búsqueda)</numerusform>
            <numerusform>(y %n casos más como este en esta búsqueda)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 file(s) not added: their full paths are longer than the system allows (%2 bytes).<byte value="xd"/>
The first is in: %3</source>
        <translation>%1 archivo(s) no añadido(s): sus rutas completas son más largas de lo que permite el sistema (%2 bytes).<byte value="xd"/>
El primero está en: %3</translation>
    </message>
    <message>
        <source>%1 folder(s) not added, nor anything in them: their names are not valid text in the system&apos;s file-name encoding or hold &quot;?&quot; or control characters, or their paths are longer than the system allows.<byte value="xd"/>
The first is in: %2</source>
        <translation>%1 carpeta(s) no añadida(s), ni nada de su contenido: sus nombres no son texto válido en la codificación de nombres de archivo del sistema o contienen «?» o caracteres de control, o sus rutas son más largas de lo que permite el sistema.<byte value="xd"/>
La primera está en: %2</translation>
    </message>
</context>
<context>
    <name>Form1</name>
    <message>
        <source>Text File(s)</source>
        <translation>Archivo(s) de texto</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>Select Printer</source>
        <translation>Elegir impresora</translation>
    </message>
    <message>
        <source>Pause Option</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Pause help</source>
        <translation>Ayuda sobre la pausa</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Arrastre y suelte archivos aquí. Haga doble clic en un elemento para quitarlo. Lleve la línea | a la derecha, fuera de la ventana, para ver los nombres completos.</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>Bajar</translation>
    </message>
    <message>
        <source>Add Text File(s)</source>
        <translation>Añadir archivos</translation>
    </message>
    <message>
        <source>Add All Text Files In Folder</source>
        <translation>Añadir toda una carpeta</translation>
    </message>
    <message>
        <source>Start Printing</source>
        <translation>Iniciar impresión</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Vaciar la lista</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Cargar ejemplos</translation>
    </message>
    <message>
        <source>Your previous default printer could not be put back: %1<byte value="xd"/>Quillmark tries again the next time it starts.</source>
        <translation>No se ha podido restablecer su impresora predeterminada anterior: %1<byte value="xd"/>Quillmark lo intentará de nuevo la próxima vez que se inicie.</translation>
    </message>
</context>
<context>
    <name>JobWatch</name>
    <message>
        <source>%1 of %2 file(s) did not print:</source>
        <translation>%1 de %2 archivo(s) no se imprimieron:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>y %1 más</translation>
    </message>
    <message>
        <source>Canceled by an operator.</source>
        <translation>Cancelado por un operador.</translation>
    </message>
    <message>
        <source>Canceled at the printer.</source>
        <translation>Cancelado en la impresora.</translation>
    </message>
    <message>
        <source>Canceled by a user.</source>
        <translation>Cancelado por un usuario.</translation>
    </message>
    <message>
        <source>Canceled.</source>
        <translation>Cancelado.</translation>
    </message>
    <message>
        <source>Aborted: the printer could not print the document.</source>
        <translation>Interrumpido: la impresora no pudo imprimir el documento.</translation>
    </message>
    <message>
        <source>Aborted by the print server.</source>
        <translation>Interrumpido por el servidor de impresión.</translation>
    </message>
    <message numerus="yes">
        <source>Stopped, and not resumed within %n minute(s).</source>
        <translation>
            <numerusform>Detenido, y no reanudado en %n minuto.</numerusform>
            <numerusform>Detenido, y no reanudado en %n minutos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Held, and not released within %n minute(s).</source>
        <translation>
            <numerusform>Retenido, y no liberado en %n minuto.</numerusform>
            <numerusform>Retenido, y no liberado en %n minutos.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Its printer is stopped, and was not started within %n minute(s).</source>
        <translation>
            <numerusform>Su impresora está detenida, y no se reanudó en %n minuto.</numerusform>
            <numerusform>Su impresora está detenida, y no se reanudó en %n minutos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Waiting to print.</source>
        <translation>Esperando para imprimir.</translation>
    </message>
    <message>
        <source>Printing.</source>
        <translation>Imprimiendo.</translation>
    </message>
    <message>
        <source>Printed.</source>
        <translation>Impreso.</translation>
    </message>
    <message>
        <source>The print server no longer knows this job.</source>
        <translation>El servidor de impresión ya no conoce este trabajo.</translation>
    </message>
    <message>
        <source>The printer said: &quot;%1&quot;.</source>
        <translation>La impresora indicó: «%1».</translation>
    </message>
    <message numerus="yes">
        <source>The print server kept no record of how %n job(s) ended, so whether these file(s) printed is not known:</source>
        <translation>
            <numerusform>El servidor de impresión no guardó constancia de cómo terminó %n trabajo, así que no se sabe si este archivo se imprimió:</numerusform>
            <numerusform>El servidor de impresión no guardó constancia de cómo terminaron %n trabajos, así que no se sabe si estos archivos se imprimieron:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Waiting to print, and not started within %n minute(s).</source>
        <translation>
            <numerusform>En espera de impresión, y no iniciado en %n minuto.</numerusform>
            <numerusform>En espera de impresión, y no iniciado en %n minutos.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LpOptionsKeeper</name>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>No se puede escribir %1: %2</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>no se puede crear su carpeta</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>No se puede leer %1: %2</translation>
    </message>
    <message>
        <source>it cannot be removed</source>
        <translation>no se puede eliminar</translation>
    </message>
</context>
<context>
    <name>PauseOption</name>
    <message numerus="yes">
        <source>%n seconds</source>
        <translation>
            <numerusform>%n segundo</numerusform>
            <numerusform>%n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>Please use this pause feature if blank pages are being printed or if files are being skipped.<byte value="xd"/>
<byte value="xd"/>
By pausing, you will give time for the print jobs to queue properly with the physical printer.</source>
        <translation>Utilice esta pausa si se imprimen páginas en blanco o si se saltan archivos.<byte value="xd"/>
<byte value="xd"/>
Con la pausa, los trabajos de impresión tienen tiempo de ponerse bien en la cola de la impresora.</translation>
    </message>
</context>
<context>
    <name>PrintRun</name>
    <message>
        <source>No files added.</source>
        <translation>No se ha añadido ningún archivo.</translation>
    </message>
    <message>
        <source>Processing: %1</source>
        <translation>Procesando: %1</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Progreso</translation>
    </message>
    <message>
        <source>%1 could not be made the default again.</source>
        <translation>No se ha podido volver a hacer predeterminada %1.</translation>
    </message>
    <message>
        <source>%1, %2 of %3</source>
        <extracomment>Where the run is, for screen readers: the caption, then &quot;2 of 3&quot;.</extracomment>
        <translation>%1, %2 de %3</translation>
    </message>
    <message>
        <source>The journal of this run cannot be written in %1. If Quillmark stops in the middle of the run, it cannot offer the files it did not print at its next start.</source>
        <translation>No se puede escribir el diario de esta impresión en %1. Si Quillmark se detiene a mitad de la impresión, no podrá ofrecer en el próximo inicio los archivos que no imprimió.</translation>
    </message>
    <message>
        <source>Its job %1 may have reached the printer: the print server cannot say whether it did.</source>
        <translation>Su trabajo %1 puede haber llegado a la impresora: el servidor de impresión no puede confirmarlo.</translation>
    </message>
    <message numerus="yes">
        <source>The fronts are printed: %n sheet(s). Take the whole stack out of the printer, turn it over without changing its order, put it back in the paper tray, then press OK to print the backs.</source>
        <translation>
            <numerusform>Los anversos están impresos: %n hoja. Saque toda la pila de la impresora, dele la vuelta sin cambiar su orden, vuelva a ponerla en la bandeja de papel y pulse Aceptar para imprimir los reversos.</numerusform>
            <numerusform>Los anversos están impresos: %n hojas. Saque toda la pila de la impresora, dele la vuelta sin cambiar su orden, vuelva a ponerla en la bandeja de papel y pulse Aceptar para imprimir los reversos.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 (fronts)</source>
        <extracomment>A job of a run printed two-sided by hand: the file, and its side.</extracomment>
        <translation>%1 (anversos)</translation>
    </message>
    <message>
        <source>%1 (backs)</source>
        <translation>%1 (reversos)</translation>
    </message>
    <message>
        <source>fronts: %1 of %2</source>
        <translation>anversos: %1 de %2</translation>
    </message>
    <message>
        <source>backs: %1 of %2</source>
        <translation>reversos: %1 de %2</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message numerus="yes">
        <source>%n sheet(s) have their front printed and no back.</source>
        <translation>
            <numerusform>%n hoja tiene el anverso impreso y ningún reverso.</numerusform>
            <numerusform>%n hojas tienen el anverso impreso y ningún reverso.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PrintSettingsChoice</name>
    <message>
        <source>The print settings could not be kept: %1</source>
        <translation>No se pudieron guardar los ajustes de impresión: %1</translation>
    </message>
</context>
<context>
    <name>PrintSettingsDialog</name>
    <message>
        <source>Print Settings</source>
        <translation>Ajustes de impresión</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Borde largo</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Borde corto</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>No</translation>
    </message>
    <message>
        <source>The stored value of %1 was not valid and was replaced by the default.</source>
        <translation>El valor guardado de %1 no era válido y se sustituyó por el predeterminado.</translation>
    </message>
    <message>
        <source>%1 cannot print two-sided (%2): Two-sided was set to Off.</source>
        <translation>%1 no puede imprimir a doble cara (%2): Doble cara se puso en No.</translation>
    </message>
    <message>
        <source>%1 has no paper %2: Paper was set to the printer&apos;s default.</source>
        <translation>%1 no tiene papel %2: Papel se puso en el predeterminado de la impresora.</translation>
    </message>
    <message>
        <source>&amp;Printer:</source>
        <translation>&amp;Impresora:</translation>
    </message>
    <message>
        <source> (collated)</source>
        <translation> (intercaladas)</translation>
    </message>
    <message>
        <source>&amp;Copies:</source>
        <translation>&amp;Copias:</translation>
    </message>
    <message>
        <source>&amp;Two-sided:</source>
        <translation>&amp;Doble cara:</translation>
    </message>
    <message>
        <source>Pages per &amp;sheet:</source>
        <translation>Páginas por &amp;hoja:</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>&amp;Orientation:</source>
        <translation>&amp;Orientación:</translation>
    </message>
    <message>
        <source>P&amp;aper:</source>
        <translation>P&amp;apel:</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> pt</translation>
    </message>
    <message>
        <source>&amp;Font size:</source>
        <translation>&amp;Tamaño de letra:</translation>
    </message>
    <message>
        <source>File name and page number</source>
        <translation>Nombre de archivo y número de página</translation>
    </message>
    <message>
        <source>Listing: file name, date, page N of M</source>
        <translation>Listado: nombre de archivo, fecha, página N de M</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguno</translation>
    </message>
    <message>
        <source>&amp;Header and footer:</source>
        <translation>&amp;Encabezado y pie:</translation>
    </message>
    <message>
        <source>&amp;Line numbers</source>
        <translation>&amp;Números de línea</translation>
    </message>
    <message>
        <source>Wrap</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Lo&amp;ng lines:</source>
        <translation>Líneas lar&amp;gas:</translation>
    </message>
    <message>
        <source>The printer&apos;s default</source>
        <translation>Predeterminado de la impresora</translation>
    </message>
    <message>
        <source>%1 (default)</source>
        <translation>%1 (predeterminado)</translation>
    </message>
    <message>
        <source>The print server did not say what %1 can do: two-sided and paper stay as they were.</source>
        <translation>El servidor de impresión no dijo qué puede hacer %1: doble cara y papel quedan como estaban.</translation>
    </message>
    <message>
        <source>Counting the pages...</source>
        <translation>Contando las páginas...</translation>
    </message>
    <message>
        <source>%1 file(s), %2 page(s) on %3 sheet(s)</source>
        <translation>%1 archivo(s), %2 página(s) en %3 hoja(s)</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>y %1 más</translation>
    </message>
    <message>
        <source>Not counted (the text printer could not read them): %1</source>
        <translation>Sin contar (la impresora de texto no pudo leerlos): %1</translation>
    </message>
    <message>
        <source>Manually (turn the stack over)</source>
        <translation>A mano (dar la vuelta a la pila)</translation>
    </message>
    <message>
        <source>The printer lays its pages face down</source>
        <translation>La impresora deja las páginas boca abajo</translation>
    </message>
    <message>
        <source>The printer lays its pages face up</source>
        <translation>La impresora deja las páginas boca arriba</translation>
    </message>
    <message>
        <source>Print a T&amp;wo-Sided Test Page</source>
        <translation>Imprimir una página de &amp;prueba a doble cara</translation>
    </message>
    <message>
        <source>Output t&amp;ray:</source>
        <translation>Ban&amp;deja de salida:</translation>
    </message>
    <message>
        <source>The header and line numbers apply to text files only.</source>
        <translation>El encabezado y los números de línea solo se aplican a los archivos de texto.</translation>
    </message>
    <message>
        <source>Pages not known (PostScript without page comments): %1</source>
        <translation>Número de páginas desconocido (PostScript sin comentarios de página): %1</translation>
    </message>
</context>
<context>
    <name>PrinterSelection</name>
    <message>
        <source>The default printer %1 is not in the list of printers.</source>
        <translation>La impresora predeterminada %1 no está en la lista de impresoras.</translation>
    </message>
    <message>
        <source>Error No: %1<byte value="xd"/>
%2<byte value="xd"/>
Has occured in %3<byte value="xd"/>
Please contact Technical Support</source>
        <translation>Error n.º: %1<byte value="xd"/>
%2<byte value="xd"/>
Se ha producido en %3<byte value="xd"/>
Póngase en contacto con el servicio técnico</translation>
    </message>
    <message>
        <source>Cannot set printer.</source>
        <translation>No se puede establecer la impresora.</translation>
    </message>
</context>
<context>
    <name>PrivateFolder</name>
    <message>
        <source>The folder %1 could not be made: %2</source>
        <translation>No se pudo crear la carpeta %1: %2</translation>
    </message>
    <message>
        <source>The folder %1 could not be opened.</source>
        <translation>No se pudo abrir la carpeta %1.</translation>
    </message>
</context>
<context>
    <name>Processes</name>
    <message>
        <source>%1 cannot be started: %2</source>
        <translation>No se puede iniciar %1: %2</translation>
    </message>
</context>
<context>
    <name>QtSettingsStore</name>
    <message>
        <source>The settings file %1 ends in an unfinished line.</source>
        <translation>El archivo de configuración %1 termina con una línea incompleta.</translation>
    </message>
</context>
<context>
    <name>Resources</name>
    <message>
        <source>Invalid picture: %1</source>
        <translation>Imagen no válida: %1</translation>
    </message>
    <message>
        <source>The skin file is damaged (not text): %1</source>
        <translation>El archivo de apariencia está dañado (no es texto): %1</translation>
    </message>
    <message>
        <source>The skin file is damaged (unbalanced braces): %1</source>
        <translation>El archivo de apariencia está dañado (llaves desparejadas): %1</translation>
    </message>
</context>
<context>
    <name>RunOnDesktop</name>
    <message>
        <source>Stopped after %1 of %2 file(s).</source>
        <translation>Detenido después de %1 de %2 archivo(s).</translation>
    </message>
    <message>
        <source>%1 of %2 file(s) could not be sent to the printer.</source>
        <translation>%1 de %2 archivo(s) no se pudieron enviar a la impresora.</translation>
    </message>
    <message>
        <source>Print job(s) sent to the printer.</source>
        <translation>Trabajo(s) de impresión enviado(s) a la impresora.</translation>
    </message>
    <message>
        <source>Printing has ended</source>
        <translation>La impresión ha terminado</translation>
    </message>
    <message>
        <source>Printing is complete</source>
        <translation>Todo impreso</translation>
    </message>
    <message>
        <source>%1 of %2 file(s) printed.</source>
        <translation>%1 de %2 archivo(s) impreso(s).</translation>
    </message>
    <message>
        <source>%1 page(s) printed.</source>
        <translation>%1 página(s) impresa(s).</translation>
    </message>
</context>
<context>
    <name>RunResume</name>
    <message>
        <source>The last print run ended after %1 of %2 file(s). Add the %3 file(s) it did not print to the list?</source>
        <translation>La última tanda de impresión terminó después de %1 de %2 archivo(s). ¿Añadir a la lista los %3 archivo(s) que no imprimió?</translation>
    </message>
    <message>
        <source>The last print run on %1 ended after %2 of %3 file(s). Add the %4 file(s) it did not print to the list? They print on %1 unless you choose another printer.</source>
        <translation>La última impresión en %1 terminó tras %2 de %3 archivo(s). ¿Añadir a la lista los %4 archivo(s) que no imprimió? Se imprimirán en %1 a menos que elija otra impresora.</translation>
    </message>
    <message>
        <source>Waiting for the last print run&apos;s text printer to finish...</source>
        <translation>Esperando a que termine la impresora de texto de la última impresión...</translation>
    </message>
    <message>
        <source>A text printer of the last print run is still at work. The files that run did not print are offered at the next start.</source>
        <translation>Una impresora de texto de la última impresión sigue trabajando. Los archivos que esa impresión no imprimió se ofrecerán en el próximo inicio.</translation>
    </message>
    <message>
        <source>The print server cannot be reached, so it is not known which files of the last print run printed. Quillmark asks again at its next start.</source>
        <translation>No se puede contactar con el servidor de impresión, así que no se sabe qué archivos de la última impresión se imprimieron. Quillmark volverá a preguntar en el próximo inicio.</translation>
    </message>
    <message>
        <source>The printer %1 of the last print run is not there any more. Choose the printer for its files.</source>
        <translation>La impresora %1 de la última impresión ya no existe. Elija la impresora para sus archivos.</translation>
    </message>
    <message>
        <source>The last print run printed two-sided by hand and ended in the fronts, after %1 of %2 file(s). Print the fronts of the other %3 file(s), then the backs of all %4?</source>
        <translation>La última impresión, a doble cara a mano, terminó en los anversos, tras %1 de %2 archivo(s). ¿Imprimir los anversos de los otros %3 archivo(s) y luego los reversos de los %4?</translation>
    </message>
    <message>
        <source>The last print run on %1 printed two-sided by hand and ended in the fronts, after %2 of %3 file(s). Print the fronts of the other %4 file(s), then the backs of all %5?</source>
        <translation>La última impresión en %1, a doble cara a mano, terminó en los anversos, tras %2 de %3 archivo(s). ¿Imprimir los anversos de los otros %4 archivo(s) y luego los reversos de los %5?</translation>
    </message>
    <message>
        <source>The last print run printed the fronts of %1 file(s) and ended before their backs. Put the stack back if you took it out, and print the backs of these %1 file(s)?</source>
        <translation>La última impresión imprimió los anversos de %1 archivo(s) y terminó antes de sus reversos. Vuelva a poner la pila si la sacó; ¿imprimir los reversos de estos %1 archivo(s)?</translation>
    </message>
    <message>
        <source>The last print run on %1 printed the fronts of %2 file(s) and ended before their backs. Put the stack back if you took it out, and print the backs of these %2 file(s)?</source>
        <translation>La última impresión en %1 imprimió los anversos de %2 archivo(s) y terminó antes de sus reversos. Vuelva a poner la pila si la sacó; ¿imprimir los reversos de estos %2 archivo(s)?</translation>
    </message>
    <message>
        <source>The last print run ended in the backs, after %1 of %2 file(s). Print the backs of the other %3 file(s)?</source>
        <translation>La última impresión terminó en los reversos, tras %1 de %2 archivo(s). ¿Imprimir los reversos de los otros %3 archivo(s)?</translation>
    </message>
    <message>
        <source>The last print run on %1 ended in the backs, after %2 of %3 file(s). Print the backs of the other %4 file(s)?</source>
        <translation>La última impresión en %1 terminó en los reversos, tras %2 de %3 archivo(s). ¿Imprimir los reversos de los otros %4 archivo(s)?</translation>
    </message>
    <message>
        <source>The printer %1 of the last print run is not there any more.</source>
        <translation>La impresora %1 de la última impresión ya no está.</translation>
    </message>
    <message>
        <source>The printer %1 of the last print run is not there any more. The rest of that run prints on %2.</source>
        <translation>La impresora %1 de la última impresión ya no está. El resto de esa impresión sale por %2.</translation>
    </message>
</context>
<context>
    <name>RunSummary</name>
    <message>
        <source>Done.</source>
        <translation>Listo.</translation>
    </message>
    <message>
        <source>Print job(s) sent to the printer.</source>
        <translation>Trabajo(s) de impresión enviado(s) a la impresora.</translation>
    </message>
    <message numerus="yes">
        <source>%n of %1 file(s) could not be sent to the printer:</source>
        <translation>
            <numerusform>%n de %1 archivos no se pudo enviar a la impresora:</numerusform>
            <numerusform>%n de %1 archivos no se pudieron enviar a la impresora:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>y %n más</numerusform>
            <numerusform>y %n más</numerusform>
        </translation>
    </message>
    <message>
        <source>Your previous default printer could not be put back: %1<byte value="xd"/>Quillmark puts it back the next time it starts.</source>
        <translation>No se ha podido restablecer su impresora predeterminada anterior: %1<byte value="xd"/>Quillmark la restablecerá la próxima vez que se inicie.</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 file(s).</source>
        <translation>Detenido después de %1 de %2 archivo(s).</translation>
    </message>
</context>
<context>
    <name>SampleFiles</name>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>¿Desea que este programa abra la carpeta donde están guardados estos archivos de ejemplo (para que pueda verlos antes de trabajar con ellos)?</translation>
    </message>
</context>
<context>
    <name>Scramble</name>
    <message>
        <source>The scrambling key is empty.</source>
        <translation>La clave de codificación está vacía.</translation>
    </message>
    <message>
        <source>The recorded list of sample files is damaged.</source>
        <translation>La lista guardada de archivos de ejemplo está dañada.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 cannot be read or written.</source>
        <translation>No se puede leer ni escribir el archivo de configuración %1.</translation>
    </message>
    <message>
        <source>The settings file %1 is damaged.</source>
        <translation>El archivo de configuración %1 está dañado.</translation>
    </message>
    <message>
        <source>The setting was not saved.</source>
        <translation>No se ha guardado la configuración.</translation>
    </message>
</context>
<context>
    <name>StartPrinting</name>
    <message>
        <source>Stop printing after the current file?</source>
        <translation>¿Dejar de imprimir después del archivo actual?</translation>
    </message>
</context>
<context>
    <name>StoppedPrinter</name>
    <message>
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>Waiting: %1 is stopped (%2)</source>
        <translation>Esperando: %1 está detenida (%2)</translation>
    </message>
</context>
<context>
    <name>TextPrinterDriver</name>
    <message>
        <source>It was not handed to quillmark-print.</source>
        <translation>No se ha entregado a quillmark-print.</translation>
    </message>
    <message>
        <source>Notepad could not be found.</source>
        <translation>No se encuentra Notepad.</translation>
    </message>
    <message>
        <source>quillmark-print could not be found at %1.</source>
        <translation>No se encuentra quillmark-print en %1.</translation>
    </message>
    <message>
        <source>quillmark-print could not be started: %1</source>
        <translation>No se ha podido iniciar quillmark-print: %1</translation>
    </message>
    <message>
        <source>quillmark-print was ended by signal %1 (%2).</source>
        <translation>quillmark-print ha sido terminado por la señal %1 (%2).</translation>
    </message>
    <message>
        <source>quillmark-print ended with exit status %1.</source>
        <translation>quillmark-print terminó con el estado de salida %1.</translation>
    </message>
</context>
<context>
    <name>TwoSidedTestPage</name>
    <message>
        <source>front %1</source>
        <translation>anverso %1</translation>
    </message>
    <message>
        <source>back %1</source>
        <translation>reverso %1</translation>
    </message>
    <message>
        <source>Turn this sheet over: its back must say BACK 1. If it does not, choose the other face for the output tray in Print Settings.</source>
        <translation>Dé la vuelta a esta hoja: su reverso debe decir REVERSO 1. Si no, elija la otra cara para la bandeja de salida en los ajustes de impresión.</translation>
    </message>
</context>
<context>
    <name>TwoSidedTestRun</name>
    <message>
        <source>A print run is in progress. Print the test page once it has ended.</source>
        <translation>Hay una impresión en curso. Imprima la página de prueba cuando termine.</translation>
    </message>
    <message>
        <source>The test page cannot be written: %1</source>
        <translation>No se puede escribir la página de prueba: %1</translation>
    </message>
</context>
</TS>

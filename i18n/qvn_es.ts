<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>Install</name>
    <message>
        <source>%1 is a link to %2, outside the library folder</source>
        <translation>%1 es un vínculo a %2, fuera de la carpeta de la biblioteca</translation>
    </message>
    <message>
        <source>a place that cannot be resolved</source>
        <translation>una ubicación que no se puede resolver</translation>
    </message>
    <message numerus="yes">
        <source>%1 file not installed (names not allowed on Windows or leading outside the library):</source>
        <translation>
            <numerusform>%1 archivo no instalado (nombre no permitido en Windows o que apunta fuera de la biblioteca):</numerusform>
            <numerusform>%1 archivos no instalados (nombres no permitidos en Windows o que apuntan fuera de la biblioteca):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 files not installed (names not allowed on Windows or leading outside the library):</source>
        <translation>
            <numerusform>%1 archivo no instalado (nombre no permitido en Windows o que apunta fuera de la biblioteca):</numerusform>
            <numerusform>%1 archivos no instalados (nombres no permitidos en Windows o que apuntan fuera de la biblioteca):</numerusform>
        </translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… y %1 más</translation>
    </message>
    <message>
        <source>unsafe name</source>
        <translation>nombre no seguro</translation>
    </message>
    <message>
        <source>name Windows cannot hold</source>
        <translation>nombre no admitido por Windows</translation>
    </message>
    <message>
        <source>path too long for Windows</source>
        <translation>ruta demasiado larga para Windows</translation>
    </message>
    <message>
        <source>leads outside the library</source>
        <translation>apunta fuera de la biblioteca</translation>
    </message>
    <message>
        <source>reserved name</source>
        <translation>nombre reservado</translation>
    </message>
    <message>
        <source>%1: the file is empty (0 bytes), not a ZIP archive</source>
        <translation>%1: el archivo está vacío (0 bytes), no es un paquete ZIP</translation>
    </message>
    <message>
        <source>%1: the archive holds no files to install</source>
        <translation>%1: el paquete ZIP no contiene archivos que instalar</translation>
    </message>
    <message>
        <source>%1: none of the archive&apos;s files can be installed</source>
        <translation>%1: no se puede instalar ninguno de los archivos del paquete ZIP</translation>
    </message>
    <message>
        <source>%1 is a folder where the file must be written</source>
        <translation>%1 es una carpeta, pero ahí debe escribirse un archivo</translation>
    </message>
    <message>
        <source>%1 is a file where the install must make a folder</source>
        <translation>%1 es un archivo, pero la instalación debe crear ahí una carpeta</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>The system did not allow writing to that folder: close the CAD program if it is open, or start the installer as a user who may write there.</source>
        <translation>El sistema no ha permitido escribir en esa carpeta: cierre el programa de CAD si está abierto o inicie el instalador con un usuario que tenga permiso de escritura en ella.</translation>
    </message>
    <message>
        <source>Windows did not allow writing to that folder: close the CAD program if it is open, or start the installer as administrator (libraries under C:\Program Files usually need it).</source>
        <translation>Windows no ha permitido escribir en esa carpeta: cierre el programa de CAD si está abierto o inicie el instalador como administrador (las bibliotecas en C:\Program Files suelen requerirlo).</translation>
    </message>
    <message>
        <source>The archive is password-protected and cannot be installed.</source>
        <translation>El paquete ZIP está protegido con contraseña y no se puede instalar.</translation>
    </message>
    <message>
        <source>The archive is damaged or incomplete: download it again.</source>
        <translation>El paquete ZIP está dañado o incompleto: descárguelo de nuevo.</translation>
    </message>
    <message>
        <source>The archive is damaged or built to exhaust the disk, so nothing was installed: get the library again from its maker.</source>
        <translation>El paquete ZIP está dañado o está preparado para llenar el disco, por lo que no se ha instalado nada: vuelva a obtener la biblioteca de su fabricante.</translation>
    </message>
    <message>
        <source>The file is in use by another program: close that program and install again.</source>
        <translation>El archivo está en uso por otro programa: cierre ese programa y vuelva a instalar.</translation>
    </message>
    <message>
        <source>The file is in use by %1: close it and install again.</source>
        <translation>El archivo está en uso por %1: ciérrelo y vuelva a instalar.</translation>
    </message>
    <message>
        <source>There is not enough free space on the drive of the library: free some space and install again.</source>
        <translation>No hay suficiente espacio libre en la unidad de la biblioteca: libere espacio y vuelva a instalar.</translation>
    </message>
    <message>
        <source>This file stands in the way of every install into this library. If it is another user&apos;s install journal, that user&apos;s or an administrator&apos;s next install into this library undoes the interrupted install and removes it; if it is not a journal, remove it, then install again.</source>
        <translation>Este archivo impide cualquier instalación en esta biblioteca. Si es el registro de instalación de otro usuario, la próxima instalación en esta biblioteca que haga ese usuario o un administrador deshará la instalación interrumpida y lo eliminará; si no es un registro de instalación, elimínelo y vuelva a instalar.</translation>
    </message>
    <message>
        <source>An install by an earlier version of this program was interrupted in this library. Check that the library&apos;s files are as they should be, then delete this file and install again; or delete it and install every library again.</source>
        <translation>En esta biblioteca se interrumpió una instalación realizada por una versión anterior de este programa. Compruebe que los archivos de la biblioteca están como deben estar y, después, elimine este archivo y vuelva a instalar; o bien elimínelo y vuelva a instalar todas las bibliotecas.</translation>
    </message>
    <message>
        <source>Another program has the archive open and may still be changing it (a download or a sync tool, for example). Wait until it is done or close it, then install again.</source>
        <translation>Otro programa tiene abierto el paquete ZIP y puede que aún lo esté modificando (por ejemplo, una descarga o una herramienta de sincronización). Espere a que termine o ciérrelo y, después, vuelva a instalar.</translation>
    </message>
    <message>
        <source>The file to replace is read-only: nothing was installed.</source>
        <translation>El archivo que se debe reemplazar es de solo lectura: no se ha instalado nada.</translation>
    </message>
    <message>
        <source>A file or folder the install needs was not found.</source>
        <translation>No se ha encontrado un archivo o una carpeta que la instalación necesita.</translation>
    </message>
    <message>
        <source>The drive of the library does not allow this name.</source>
        <translation>La unidad de la biblioteca no admite este nombre.</translation>
    </message>
    <message>
        <source>This leads outside the library folder through a link or junction, which is never written through: nothing was installed.</source>
        <translation>Esta ruta sale de la carpeta de la biblioteca a través de un vínculo o una unión, y nunca se escribe a través de ellos: no se ha instalado nada.</translation>
    </message>
    <message>
        <source>The archive holds no file that can be installed.</source>
        <translation>El paquete ZIP no contiene ningún archivo que se pueda instalar.</translation>
    </message>
    <message>
        <source>This is not an install journal this program may obey: nothing was installed.</source>
        <translation>Este no es un registro de instalación que este programa pueda aplicar: no se ha instalado nada.</translation>
    </message>
    <message>
        <source>This install journal was written by an earlier version of this program: nothing was installed.</source>
        <translation>Este registro de instalación procede de una versión anterior de este programa: no se ha instalado nada.</translation>
    </message>
    <message>
        <source>Install cancelled: the library was not changed.</source>
        <translation>Instalación cancelada: la biblioteca no se ha modificado.</translation>
    </message>
    <message>
        <source>Administrator rights were not given: nothing was installed.</source>
        <translation>No se han concedido derechos de administrador: no se ha instalado nada.</translation>
    </message>
    <message>
        <source>The install could not be done; the details say why.</source>
        <translation>No se ha podido realizar la instalación; los detalles indican el motivo.</translation>
    </message>
    <message>
        <source>Installation complete.</source>
        <translation>Instalación completada.</translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation>Paquete ZIP: %1</translation>
    </message>
    <message>
        <source>Library: %1</source>
        <translation>Biblioteca: %1</translation>
    </message>
    <message numerus="yes">
        <source>All %1 files were already up to date.</source>
        <translation>
            <numerusform>%1 archivo ya estaba actualizado.</numerusform>
            <numerusform>Los %1 archivos ya estaban actualizados.</numerusform>
        </translation>
    </message>
    <message>
        <source>Files written: %1 (new %2, replaced %3), unchanged %4</source>
        <translation>Archivos escritos: %1 (nuevos: %2, reemplazados: %3), sin cambios: %4</translation>
    </message>
    <message>
        <source>An interrupted install was undone first.</source>
        <translation>Primero se ha deshecho una instalación interrumpida.</translation>
    </message>
    <message>
        <source>Installation failed:</source>
        <translation>La instalación ha fallado:</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source> — unchanged</source>
        <translation> — sin cambios</translation>
    </message>
    <message>
        <source> — new</source>
        <translation> — nuevo</translation>
    </message>
    <message>
        <source> — replaced</source>
        <translation> — reemplazado</translation>
    </message>
    <message>
        <source> — left out</source>
        <translation> — omitido</translation>
    </message>
    <message>
        <source> — fails</source>
        <translation> — error</translation>
    </message>
    <message numerus="yes">
        <source>INSTALL would fail: %1 file cannot be written into this library (see “Would fail”)</source>
        <translation>
            <numerusform>INSTALAR fallaría: %1 archivo no se puede escribir en esta biblioteca (consulte «Errores»)</numerusform>
            <numerusform>INSTALAR fallaría: %1 archivos no se pueden escribir en esta biblioteca (consulte «Errores»)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>INSTALL would fail: %1 files cannot be written into this library (see “Would fail”)</source>
        <translation>
            <numerusform>INSTALAR fallaría: %1 archivo no se puede escribir en esta biblioteca (consulte «Errores»)</numerusform>
            <numerusform>INSTALAR fallaría: %1 archivos no se pueden escribir en esta biblioteca (consulte «Errores»)</numerusform>
        </translation>
    </message>
    <message>
        <source>INSTALL would fail: no file of the archive can be installed</source>
        <translation>INSTALAR fallaría: no se puede instalar ningún archivo del paquete ZIP</translation>
    </message>
    <message numerus="yes">
        <source>; %1 left out</source>
        <translation>
            <numerusform>; %1 omitido</numerusform>
            <numerusform>; %1 omitidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Already installed: all %1 files are unchanged</source>
        <translation>
            <numerusform>Ya instalado: %1 archivo, sin cambios</numerusform>
            <numerusform>Ya instalado: los %1 archivos, sin cambios</numerusform>
        </translation>
    </message>
    <message>
        <source>Will add %1, replace %2, leave %3 unchanged</source>
        <translation>Añadirá %1, reemplazará %2 y dejará %3 sin cambios</translation>
    </message>
    <message>
        <source>Left out</source>
        <translation>Omitidos</translation>
    </message>
    <message>
        <source>Would fail</source>
        <translation>Errores</translation>
    </message>
    <message>
        <source>Cannot compare with the library: %1</source>
        <translation>No se puede comparar con la biblioteca: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>(ZIP error: %1)</source>
        <translation>(Error de ZIP: %1)</translation>
    </message>
    <message>
        <source>(No previewable folders found in ZIP)</source>
        <translation>(El paquete ZIP no contiene carpetas para la vista previa)</translation>
    </message>
    <message numerus="yes">
        <source>... (%1 more files)</source>
        <translation>
            <numerusform>... (%1 archivo más)</numerusform>
            <numerusform>... (%1 archivos más)</numerusform>
        </translation>
    </message>
    <message>
        <source>(Load a ZIP to preview contents)</source>
        <translation>(Cargue un paquete ZIP para ver su contenido)</translation>
    </message>
    <message>
        <source>(Select a detected installation first)</source>
        <translation>(Seleccione primero una instalación detectada)</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Finishing…</source>
        <translation>Finalizando…</translation>
    </message>
    <message numerus="yes">
        <source>Installing %1 of %2 files…</source>
        <translation>
            <numerusform>Instalando %1 de %2 archivo…</numerusform>
            <numerusform>Instalando %1 de %2 archivos…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qvn::DropLabel</name>
    <message>
        <source>Drop ZIP here
(or click Browse)</source>
        <translation>Suelte aquí el paquete ZIP
(o haga clic en Examinar)</translation>
    </message>
    <message>
        <source>Drop zone for a library ZIP</source>
        <translation>Zona para soltar el paquete ZIP de una biblioteca</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>Archivo no válido</translation>
    </message>
    <message>
        <source>Please drop a .zip file.</source>
        <translation>Suelte un archivo .zip.</translation>
    </message>
</context>
<context>
    <name>qvn::MainWindow</name>
    <message>
        <source>Quorvane — Installer</source>
        <translation>Quorvane — Instalador</translation>
    </message>
    <message>
        <source>Ab&amp;out</source>
        <translation>A&amp;cerca de</translation>
    </message>
    <message>
        <source>&amp;Detected:</source>
        <translation>&amp;Detectadas:</translation>
    </message>
    <message>
        <source>&amp;Auto-detect</source>
        <translation>&amp;Autodetectar</translation>
    </message>
    <message>
        <source>&amp;Choose library…</source>
        <translation>Elegir &amp;biblioteca…</translation>
    </message>
    <message>
        <source>&amp;Selected path:</source>
        <translation>&amp;Ruta seleccionada:</translation>
    </message>
    <message>
        <source>&amp;Browse ZIP…</source>
        <translation>&amp;Examinar ZIP…</translation>
    </message>
    <message>
        <source>&amp;INSTALL</source>
        <translation>&amp;INSTALAR</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Preview of the archive by category</source>
        <translation>Vista previa del paquete ZIP por categoría</translation>
    </message>
    <message>
        <source>What INSTALL would change in the library</source>
        <translation>Lo que INSTALAR cambiaría en la biblioteca</translation>
    </message>
    <message>
        <source>Get more libraries: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>Obtenga más bibliotecas: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Versión: %1</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Sitio web:</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Select ZIP</source>
        <translation>Seleccionar paquete ZIP</translation>
    </message>
    <message>
        <source>ZIP files (*.zip)</source>
        <translation>Archivos ZIP (*.zip)</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>Archivo no válido</translation>
    </message>
    <message>
        <source>Please choose a .zip file.</source>
        <translation>Elija un archivo .zip.</translation>
    </message>
    <message>
        <source>Loaded:
%1

Drop another ZIP to replace</source>
        <translation>Cargado:
%1

Suelte otro paquete ZIP para sustituirlo</translation>
    </message>
    <message>
        <source>Reading the archive…</source>
        <translation>Leyendo el paquete ZIP…</translation>
    </message>
    <message>
        <source>Comparing with the library…</source>
        <translation>Comparando con la biblioteca…</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Cancelando…</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Completado</translation>
    </message>
    <message>
        <source>Install error</source>
        <translation>Error de instalación</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Cancelado</translation>
    </message>
    <message>
        <source>Install running</source>
        <translation>Instalación en curso</translation>
    </message>
    <message>
        <source>The install is still running. Cancel it, or keep installing and close the window when it ends?</source>
        <translation>La instalación todavía está en curso. ¿Desea cancelarla, o seguir instalando y cerrar la ventana cuando termine?</translation>
    </message>
    <message>
        <source>Cancel Install</source>
        <translation>Cancelar instalación</translation>
    </message>
    <message>
        <source>Keep Installing</source>
        <translation>Seguir instalando</translation>
    </message>
    <message>
        <source>The window will close when the copy ends.</source>
        <translation>La ventana se cerrará cuando termine la copia.</translation>
    </message>
    <message>
        <source>Cancelling… The window will close when the copy has stopped.</source>
        <translation>Cancelando… La ventana se cerrará cuando se haya detenido la copia.</translation>
    </message>
    <message>
        <source>Windows will ask for administrator rights: this library may only be written with them.</source>
        <translation>Windows pedirá derechos de administrador: solo con ellos se puede escribir en esta biblioteca.</translation>
    </message>
    <message>
        <source>Select library folder (%1)</source>
        <translation>Seleccionar carpeta de la biblioteca (%1)</translation>
    </message>
    <message>
        <source> OR </source>
        <translation> O </translation>
    </message>
    <message>
        <source>Please select one of these folders:</source>
        <translation>Seleccione una de estas carpetas:</translation>
    </message>
    <message>
        <source>No installations detected — choose library manually</source>
        <translation>No se han detectado instalaciones — elija la biblioteca manualmente</translation>
    </message>
    <message>
        <source>Invalid folder</source>
        <translation>Carpeta no válida</translation>
    </message>
</context>
</TS>

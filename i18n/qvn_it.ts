<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT" sourcelanguage="en">
<context>
    <name>Install</name>
    <message>
        <source>%1 is a link to %2, outside the library folder</source>
        <translation>%1 è un collegamento a %2, fuori dalla cartella della libreria</translation>
    </message>
    <message>
        <source>a place that cannot be resolved</source>
        <translation>una posizione che non è possibile risolvere</translation>
    </message>
    <message numerus="yes">
        <source>%1 file not installed (names not allowed on Windows or leading outside the library):</source>
        <translation>
            <numerusform>%1 file non installato (nomi non consentiti in Windows o che portano fuori dalla libreria):</numerusform>
            <numerusform>%1 file non installati (nomi non consentiti in Windows o che portano fuori dalla libreria):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 files not installed (names not allowed on Windows or leading outside the library):</source>
        <translation>
            <numerusform>%1 file non installato (nomi non consentiti in Windows o che portano fuori dalla libreria):</numerusform>
            <numerusform>%1 file non installati (nomi non consentiti in Windows o che portano fuori dalla libreria):</numerusform>
        </translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… e altri %1</translation>
    </message>
    <message>
        <source>unsafe name</source>
        <translation>nome non sicuro</translation>
    </message>
    <message>
        <source>name Windows cannot hold</source>
        <translation>nome non supportato da Windows</translation>
    </message>
    <message>
        <source>path too long for Windows</source>
        <translation>percorso troppo lungo per Windows</translation>
    </message>
    <message>
        <source>leads outside the library</source>
        <translation>porta fuori dalla libreria</translation>
    </message>
    <message>
        <source>reserved name</source>
        <translation>nome riservato</translation>
    </message>
    <message>
        <source>%1: the file is empty (0 bytes), not a ZIP archive</source>
        <translation>%1: il file è vuoto (0 byte), non è un archivio ZIP</translation>
    </message>
    <message>
        <source>%1: the archive holds no files to install</source>
        <translation>%1: l&apos;archivio non contiene file da installare</translation>
    </message>
    <message>
        <source>%1: none of the archive&apos;s files can be installed</source>
        <translation>%1: nessuno dei file dell&apos;archivio può essere installato</translation>
    </message>
    <message>
        <source>%1 is a folder where the file must be written</source>
        <translation>%1 è una cartella, ma in quella posizione deve essere scritto il file</translation>
    </message>
    <message>
        <source>%1 is a file where the install must make a folder</source>
        <translation>%1 è un file, ma in quella posizione l&apos;installazione deve creare una cartella</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>The system did not allow writing to that folder: close the CAD program if it is open, or start the installer as a user who may write there.</source>
        <translation>Il sistema non ha consentito la scrittura in quella cartella: chiudere il programma CAD, se è aperto, oppure avviare il programma di installazione come un utente che abbia il permesso di scrivervi.</translation>
    </message>
    <message>
        <source>Windows did not allow writing to that folder: close the CAD program if it is open, or start the installer as administrator (libraries under C:\Program Files usually need it).</source>
        <translation>Windows non ha consentito la scrittura in quella cartella: chiudere il programma CAD, se è aperto, oppure avviare il programma di installazione come amministratore (in genere è necessario per le librerie in C:\Program Files).</translation>
    </message>
    <message>
        <source>The archive is password-protected and cannot be installed.</source>
        <translation>L&apos;archivio è protetto da password e non può essere installato.</translation>
    </message>
    <message>
        <source>The archive is damaged or incomplete: download it again.</source>
        <translation>L&apos;archivio è danneggiato o incompleto: scaricarlo di nuovo.</translation>
    </message>
    <message>
        <source>The archive is damaged or built to exhaust the disk, so nothing was installed: get the library again from its maker.</source>
        <translation>L&apos;archivio è danneggiato o creato per esaurire lo spazio su disco, quindi non è stato installato nulla: richiedere di nuovo la libreria al produttore.</translation>
    </message>
    <message>
        <source>The file is in use by another program: close that program and install again.</source>
        <translation>Il file è in uso da parte di un altro programma: chiudere il programma e ripetere l&apos;installazione.</translation>
    </message>
    <message>
        <source>The file is in use by %1: close it and install again.</source>
        <translation>Il file è in uso da parte di %1: chiuderlo e ripetere l&apos;installazione.</translation>
    </message>
    <message>
        <source>There is not enough free space on the drive of the library: free some space and install again.</source>
        <translation>Spazio libero insufficiente sull&apos;unità della libreria: liberare spazio e ripetere l&apos;installazione.</translation>
    </message>
    <message>
        <source>This file stands in the way of every install into this library. If it is another user&apos;s install journal, that user&apos;s or an administrator&apos;s next install into this library undoes the interrupted install and removes it; if it is not a journal, remove it, then install again.</source>
        <translation>Questo file impedisce qualsiasi installazione in questa libreria. Se è il registro di installazione di un altro utente, la prossima installazione in questa libreria eseguita da quell&apos;utente o da un amministratore annullerà l&apos;installazione interrotta e lo rimuoverà; se non è un registro di installazione, rimuoverlo e ripetere l&apos;installazione.</translation>
    </message>
    <message>
        <source>An install by an earlier version of this program was interrupted in this library. Check that the library&apos;s files are as they should be, then delete this file and install again; or delete it and install every library again.</source>
        <translation>In questa libreria è stata interrotta un&apos;installazione eseguita da una versione precedente di questo programma. Verificare che i file della libreria siano corretti, quindi eliminare questo file e ripetere l&apos;installazione; oppure eliminarlo e installare di nuovo tutte le librerie.</translation>
    </message>
    <message>
        <source>Another program has the archive open and may still be changing it (a download or a sync tool, for example). Wait until it is done or close it, then install again.</source>
        <translation>Un altro programma ha aperto l&apos;archivio e potrebbe ancora modificarlo (ad esempio un download in corso o uno strumento di sincronizzazione). Attendere che abbia terminato o chiuderlo, quindi ripetere l&apos;installazione.</translation>
    </message>
    <message>
        <source>The file to replace is read-only: nothing was installed.</source>
        <translation>Il file da sostituire è di sola lettura: non è stato installato nulla.</translation>
    </message>
    <message>
        <source>A file or folder the install needs was not found.</source>
        <translation>Impossibile trovare un file o una cartella necessari per l&apos;installazione.</translation>
    </message>
    <message>
        <source>The drive of the library does not allow this name.</source>
        <translation>L&apos;unità della libreria non consente questo nome.</translation>
    </message>
    <message>
        <source>This leads outside the library folder through a link or junction, which is never written through: nothing was installed.</source>
        <translation>Questo percorso porta fuori dalla cartella della libreria tramite un collegamento o una giunzione, attraverso i quali non viene mai scritto nulla: non è stato installato nulla.</translation>
    </message>
    <message>
        <source>The archive holds no file that can be installed.</source>
        <translation>L&apos;archivio non contiene alcun file installabile.</translation>
    </message>
    <message>
        <source>This is not an install journal this program may obey: nothing was installed.</source>
        <translation>Questo non è un registro di installazione che questo programma possa seguire: non è stato installato nulla.</translation>
    </message>
    <message>
        <source>This install journal was written by an earlier version of this program: nothing was installed.</source>
        <translation>Questo registro di installazione è stato scritto da una versione precedente di questo programma: non è stato installato nulla.</translation>
    </message>
    <message>
        <source>Install cancelled: the library was not changed.</source>
        <translation>Installazione annullata: la libreria non è stata modificata.</translation>
    </message>
    <message>
        <source>Administrator rights were not given: nothing was installed.</source>
        <translation>I diritti di amministratore non sono stati concessi: non è stato installato nulla.</translation>
    </message>
    <message>
        <source>The install could not be done; the details say why.</source>
        <translation>Impossibile completare l&apos;installazione; il motivo è indicato nei dettagli.</translation>
    </message>
    <message>
        <source>Installation complete.</source>
        <translation>Installazione completata.</translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation>Archivio: %1</translation>
    </message>
    <message>
        <source>Library: %1</source>
        <translation>Libreria: %1</translation>
    </message>
    <message numerus="yes">
        <source>All %1 files were already up to date.</source>
        <translation>
            <numerusform>%1 file era già aggiornato.</numerusform>
            <numerusform>Tutti i %1 file erano già aggiornati.</numerusform>
        </translation>
    </message>
    <message>
        <source>Files written: %1 (new %2, replaced %3), unchanged %4</source>
        <translation>File scritti: %1 (nuovi %2, sostituiti %3), invariati %4</translation>
    </message>
    <message>
        <source>An interrupted install was undone first.</source>
        <translation>È stata prima annullata un&apos;installazione interrotta.</translation>
    </message>
    <message>
        <source>Installation failed:</source>
        <translation>Installazione non riuscita:</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source> — unchanged</source>
        <translation> — invariato</translation>
    </message>
    <message>
        <source> — new</source>
        <translation> — nuovo</translation>
    </message>
    <message>
        <source> — replaced</source>
        <translation> — sostituito</translation>
    </message>
    <message>
        <source> — left out</source>
        <translation> — escluso</translation>
    </message>
    <message>
        <source> — fails</source>
        <translation> — errore</translation>
    </message>
    <message numerus="yes">
        <source>INSTALL would fail: %1 file cannot be written into this library (see “Would fail”)</source>
        <translation>
            <numerusform>INSTALLA non riuscirebbe: %1 file non può essere scritto in questa libreria (vedere «Errori previsti»)</numerusform>
            <numerusform>INSTALLA non riuscirebbe: %1 file non possono essere scritti in questa libreria (vedere «Errori previsti»)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>INSTALL would fail: %1 files cannot be written into this library (see “Would fail”)</source>
        <translation>
            <numerusform>INSTALLA non riuscirebbe: %1 file non può essere scritto in questa libreria (vedere «Errori previsti»)</numerusform>
            <numerusform>INSTALLA non riuscirebbe: %1 file non possono essere scritti in questa libreria (vedere «Errori previsti»)</numerusform>
        </translation>
    </message>
    <message>
        <source>INSTALL would fail: no file of the archive can be installed</source>
        <translation>INSTALLA non riuscirebbe: nessun file dell&apos;archivio può essere installato</translation>
    </message>
    <message numerus="yes">
        <source>; %1 left out</source>
        <translation>
            <numerusform>; %1 escluso</numerusform>
            <numerusform>; %1 esclusi</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Already installed: all %1 files are unchanged</source>
        <translation>
            <numerusform>Già installato: %1 file invariato</numerusform>
            <numerusform>Già installato: tutti i %1 file sono invariati</numerusform>
        </translation>
    </message>
    <message>
        <source>Will add %1, replace %2, leave %3 unchanged</source>
        <translation>Da aggiungere: %1, da sostituire: %2, invariati: %3</translation>
    </message>
    <message>
        <source>Left out</source>
        <translation>Esclusi</translation>
    </message>
    <message>
        <source>Would fail</source>
        <translation>Errori previsti</translation>
    </message>
    <message>
        <source>Cannot compare with the library: %1</source>
        <translation>Impossibile confrontare con la libreria: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>(ZIP error: %1)</source>
        <translation>(Errore ZIP: %1)</translation>
    </message>
    <message>
        <source>(No previewable folders found in ZIP)</source>
        <translation>(Nessuna cartella da mostrare in anteprima nello ZIP)</translation>
    </message>
    <message numerus="yes">
        <source>... (%1 more files)</source>
        <translation>
            <numerusform>... (altro %1 file)</numerusform>
            <numerusform>... (altri %1 file)</numerusform>
        </translation>
    </message>
    <message>
        <source>(Load a ZIP to preview contents)</source>
        <translation>(Caricare un file ZIP per l&apos;anteprima del contenuto)</translation>
    </message>
    <message>
        <source>(Select a detected installation first)</source>
        <translation>(Selezionare prima un&apos;installazione rilevata)</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Finishing…</source>
        <translation>Completamento…</translation>
    </message>
    <message numerus="yes">
        <source>Installing %1 of %2 files…</source>
        <translation>
            <numerusform>Installazione: %1 di %2 file…</numerusform>
            <numerusform>Installazione: %1 di %2 file…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qvn::DropLabel</name>
    <message>
        <source>Drop ZIP here
(or click Browse)</source>
        <translation>Trascinare qui il file ZIP
(o fare clic su Sfoglia)</translation>
    </message>
    <message>
        <source>Drop zone for a library ZIP</source>
        <translation>Area di rilascio per lo ZIP di una libreria</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>File non valido</translation>
    </message>
    <message>
        <source>Please drop a .zip file.</source>
        <translation>Trascinare un file .zip.</translation>
    </message>
</context>
<context>
    <name>qvn::MainWindow</name>
    <message>
        <source>Quorvane — Installer</source>
        <translation>Quorvane — Installer</translation>
    </message>
    <message>
        <source>Ab&amp;out</source>
        <translation>Inf&amp;ormazioni</translation>
    </message>
    <message>
        <source>&amp;Detected:</source>
        <translation>&amp;Rilevate:</translation>
    </message>
    <message>
        <source>&amp;Auto-detect</source>
        <translation>Rileva &amp;automaticamente</translation>
    </message>
    <message>
        <source>&amp;Choose library…</source>
        <translation>Scegli &amp;libreria…</translation>
    </message>
    <message>
        <source>&amp;Selected path:</source>
        <translation>&amp;Percorso selezionato:</translation>
    </message>
    <message>
        <source>&amp;Browse ZIP…</source>
        <translation>&amp;Sfoglia ZIP…</translation>
    </message>
    <message>
        <source>&amp;INSTALL</source>
        <translation>&amp;INSTALLA</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Preview of the archive by category</source>
        <translation>Anteprima dell&apos;archivio per categoria</translation>
    </message>
    <message>
        <source>What INSTALL would change in the library</source>
        <translation>Modifiche che INSTALLA apporterebbe alla libreria</translation>
    </message>
    <message>
        <source>Get more libraries: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>Trova altre librerie: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Versione: %1</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Sito web:</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Select ZIP</source>
        <translation>Seleziona file ZIP</translation>
    </message>
    <message>
        <source>ZIP files (*.zip)</source>
        <translation>File ZIP (*.zip)</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>File non valido</translation>
    </message>
    <message>
        <source>Please choose a .zip file.</source>
        <translation>Scegliere un file .zip.</translation>
    </message>
    <message>
        <source>Loaded:
%1

Drop another ZIP to replace</source>
        <translation>Caricato:
%1

Trascinare un altro ZIP per sostituirlo</translation>
    </message>
    <message>
        <source>Reading the archive…</source>
        <translation>Lettura dell&apos;archivio…</translation>
    </message>
    <message>
        <source>Comparing with the library…</source>
        <translation>Confronto con la libreria…</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Annullamento…</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Operazione completata</translation>
    </message>
    <message>
        <source>Install error</source>
        <translation>Errore di installazione</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Installazione annullata</translation>
    </message>
    <message>
        <source>Install running</source>
        <translation>Installazione in corso</translation>
    </message>
    <message>
        <source>The install is still running. Cancel it, or keep installing and close the window when it ends?</source>
        <translation>L&apos;installazione è ancora in corso. Annullarla oppure continuare e chiudere la finestra al termine?</translation>
    </message>
    <message>
        <source>Cancel Install</source>
        <translation>Annulla installazione</translation>
    </message>
    <message>
        <source>Keep Installing</source>
        <translation>Continua installazione</translation>
    </message>
    <message>
        <source>The window will close when the copy ends.</source>
        <translation>La finestra verrà chiusa al termine della copia.</translation>
    </message>
    <message>
        <source>Cancelling… The window will close when the copy has stopped.</source>
        <translation>Annullamento… La finestra verrà chiusa quando la copia si sarà interrotta.</translation>
    </message>
    <message>
        <source>Windows will ask for administrator rights: this library may only be written with them.</source>
        <translation>Windows richiederà i diritti di amministratore: solo con questi diritti è possibile scrivere in questa libreria.</translation>
    </message>
    <message>
        <source>Select library folder (%1)</source>
        <translation>Seleziona la cartella della libreria (%1)</translation>
    </message>
    <message>
        <source> OR </source>
        <translation> oppure </translation>
    </message>
    <message>
        <source>Please select one of these folders:</source>
        <translation>Selezionare una di queste cartelle:</translation>
    </message>
    <message>
        <source>No installations detected — choose library manually</source>
        <translation>Nessuna installazione rilevata — scegliere la libreria manualmente</translation>
    </message>
    <message>
        <source>Invalid folder</source>
        <translation>Cartella non valida</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>Install</name>
    <message>
        <source>%1 is a link to %2, outside the library folder</source>
        <translation>%1 ist eine Verknüpfung zu %2, außerhalb des Bibliotheksordners</translation>
    </message>
    <message>
        <source>a place that cannot be resolved</source>
        <translation>einem Ziel, das sich nicht ermitteln lässt</translation>
    </message>
    <message numerus="yes">
        <source>%1 file not installed (names not allowed on Windows or leading outside the library):</source>
        <translation>
            <numerusform>%1 Datei nicht installiert (unter Windows unzulässiger Name oder Pfad außerhalb der Bibliothek):</numerusform>
            <numerusform>%1 Dateien nicht installiert (unter Windows unzulässige Namen oder Pfade außerhalb der Bibliothek):</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 files not installed (names not allowed on Windows or leading outside the library):</source>
        <translation>
            <numerusform>%1 Datei nicht installiert (unter Windows unzulässiger Name oder Pfad außerhalb der Bibliothek):</numerusform>
            <numerusform>%1 Dateien nicht installiert (unter Windows unzulässige Namen oder Pfade außerhalb der Bibliothek):</numerusform>
        </translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… und %1 weitere</translation>
    </message>
    <message>
        <source>unsafe name</source>
        <translation>unsicherer Name</translation>
    </message>
    <message>
        <source>name Windows cannot hold</source>
        <translation>unter Windows unzulässiger Name</translation>
    </message>
    <message>
        <source>path too long for Windows</source>
        <translation>Pfad für Windows zu lang</translation>
    </message>
    <message>
        <source>leads outside the library</source>
        <translation>führt aus der Bibliothek hinaus</translation>
    </message>
    <message>
        <source>reserved name</source>
        <translation>reservierter Name</translation>
    </message>
    <message>
        <source>%1: the file is empty (0 bytes), not a ZIP archive</source>
        <translation>%1: Die Datei ist leer (0 Bytes) und kein ZIP-Archiv</translation>
    </message>
    <message>
        <source>%1: the archive holds no files to install</source>
        <translation>%1: Das Archiv enthält keine Dateien zum Installieren</translation>
    </message>
    <message>
        <source>%1: none of the archive&apos;s files can be installed</source>
        <translation>%1: Keine der Dateien im Archiv kann installiert werden</translation>
    </message>
    <message>
        <source>%1 is a folder where the file must be written</source>
        <translation>%1 ist ein Ordner, an dessen Stelle die Datei geschrieben werden muss</translation>
    </message>
    <message>
        <source>%1 is a file where the install must make a folder</source>
        <translation>%1 ist eine Datei, an deren Stelle die Installation einen Ordner anlegen muss</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>The system did not allow writing to that folder: close the CAD program if it is open, or start the installer as a user who may write there.</source>
        <translation>Das System hat das Schreiben in diesen Ordner nicht zugelassen: Schließen Sie das CAD-Programm, falls es geöffnet ist, oder starten Sie das Installationsprogramm als Benutzer, der dort schreiben darf.</translation>
    </message>
    <message>
        <source>Windows did not allow writing to that folder: close the CAD program if it is open, or start the installer as administrator (libraries under C:\Program Files usually need it).</source>
        <translation>Windows hat das Schreiben in diesen Ordner nicht zugelassen: Schließen Sie das CAD-Programm, falls es geöffnet ist, oder starten Sie das Installationsprogramm als Administrator (für Bibliotheken unter C:\Program Files ist das meist erforderlich).</translation>
    </message>
    <message>
        <source>The archive is password-protected and cannot be installed.</source>
        <translation>Das Archiv ist kennwortgeschützt und kann nicht installiert werden.</translation>
    </message>
    <message>
        <source>The archive is damaged or incomplete: download it again.</source>
        <translation>Das Archiv ist beschädigt oder unvollständig: Laden Sie es erneut herunter.</translation>
    </message>
    <message>
        <source>The archive is damaged or built to exhaust the disk, so nothing was installed: get the library again from its maker.</source>
        <translation>Das Archiv ist beschädigt oder darauf angelegt, den Datenträger vollzuschreiben. Daher wurde nichts installiert: Beziehen Sie die Bibliothek erneut vom Hersteller.</translation>
    </message>
    <message>
        <source>The file is in use by another program: close that program and install again.</source>
        <translation>Die Datei wird von einem anderen Programm verwendet: Schließen Sie dieses Programm und starten Sie die Installation erneut.</translation>
    </message>
    <message>
        <source>The file is in use by %1: close it and install again.</source>
        <translation>Die Datei wird von %1 verwendet: Schließen Sie das Programm und starten Sie die Installation erneut.</translation>
    </message>
    <message>
        <source>There is not enough free space on the drive of the library: free some space and install again.</source>
        <translation>Auf dem Laufwerk der Bibliothek ist nicht genügend Speicherplatz frei: Geben Sie Speicherplatz frei und starten Sie die Installation erneut.</translation>
    </message>
    <message>
        <source>This file stands in the way of every install into this library. If it is another user&apos;s install journal, that user&apos;s or an administrator&apos;s next install into this library undoes the interrupted install and removes it; if it is not a journal, remove it, then install again.</source>
        <translation>Diese Datei verhindert jede Installation in diese Bibliothek. Ist sie das Installationsprotokoll eines anderen Benutzers, macht dessen nächste Installation in diese Bibliothek oder die eines Administrators die unterbrochene Installation rückgängig und entfernt die Datei. Ist sie kein Installationsprotokoll, entfernen Sie sie und starten Sie die Installation erneut.</translation>
    </message>
    <message>
        <source>An install by an earlier version of this program was interrupted in this library. Check that the library&apos;s files are as they should be, then delete this file and install again; or delete it and install every library again.</source>
        <translation>In dieser Bibliothek wurde eine Installation durch eine frühere Version dieses Programms unterbrochen. Prüfen Sie, ob die Dateien der Bibliothek in Ordnung sind, löschen Sie dann diese Datei und starten Sie die Installation erneut – oder löschen Sie die Datei und installieren Sie alle Bibliotheken neu.</translation>
    </message>
    <message>
        <source>Another program has the archive open and may still be changing it (a download or a sync tool, for example). Wait until it is done or close it, then install again.</source>
        <translation>Ein anderes Programm hat das Archiv geöffnet und ändert es möglicherweise noch (zum Beispiel ein Download oder ein Synchronisierungsprogramm). Warten Sie, bis es fertig ist, oder schließen Sie es, und starten Sie dann die Installation erneut.</translation>
    </message>
    <message>
        <source>The file to replace is read-only: nothing was installed.</source>
        <translation>Die zu ersetzende Datei ist schreibgeschützt: Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>A file or folder the install needs was not found.</source>
        <translation>Eine Datei oder ein Ordner, die für die Installation benötigt werden, wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The drive of the library does not allow this name.</source>
        <translation>Das Laufwerk der Bibliothek lässt diesen Namen nicht zu.</translation>
    </message>
    <message>
        <source>This leads outside the library folder through a link or junction, which is never written through: nothing was installed.</source>
        <translation>Dieser Pfad führt über eine Verknüpfung aus dem Bibliotheksordner hinaus, und über Verknüpfungen wird grundsätzlich nicht geschrieben: Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>The archive holds no file that can be installed.</source>
        <translation>Das Archiv enthält keine Datei, die installiert werden kann.</translation>
    </message>
    <message>
        <source>This is not an install journal this program may obey: nothing was installed.</source>
        <translation>Dies ist kein Installationsprotokoll, dem dieses Programm folgen darf: Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>This install journal was written by an earlier version of this program: nothing was installed.</source>
        <translation>Dieses Installationsprotokoll stammt von einer früheren Version dieses Programms: Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>Install cancelled: the library was not changed.</source>
        <translation>Installation abgebrochen: Die Bibliothek wurde nicht verändert.</translation>
    </message>
    <message>
        <source>Administrator rights were not given: nothing was installed.</source>
        <translation>Administratorrechte wurden nicht erteilt: Es wurde nichts installiert.</translation>
    </message>
    <message>
        <source>The install could not be done; the details say why.</source>
        <translation>Die Installation konnte nicht durchgeführt werden. Den Grund finden Sie in den Details.</translation>
    </message>
    <message>
        <source>Installation complete.</source>
        <translation>Installation abgeschlossen.</translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation>Archiv: %1</translation>
    </message>
    <message>
        <source>Library: %1</source>
        <translation>Bibliothek: %1</translation>
    </message>
    <message numerus="yes">
        <source>All %1 files were already up to date.</source>
        <translation>
            <numerusform>%1 Datei war bereits aktuell.</numerusform>
            <numerusform>Alle %1 Dateien waren bereits aktuell.</numerusform>
        </translation>
    </message>
    <message>
        <source>Files written: %1 (new %2, replaced %3), unchanged %4</source>
        <translation>Geschriebene Dateien: %1 (neu %2, ersetzt %3), unverändert %4</translation>
    </message>
    <message>
        <source>An interrupted install was undone first.</source>
        <translation>Zuvor wurde eine unterbrochene Installation rückgängig gemacht.</translation>
    </message>
    <message>
        <source>Installation failed:</source>
        <translation>Installation fehlgeschlagen:</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source> — unchanged</source>
        <translation> — unverändert</translation>
    </message>
    <message>
        <source> — new</source>
        <translation> — neu</translation>
    </message>
    <message>
        <source> — replaced</source>
        <translation> — ersetzt</translation>
    </message>
    <message>
        <source> — left out</source>
        <translation> — ausgelassen</translation>
    </message>
    <message>
        <source> — fails</source>
        <translation> — schlägt fehl</translation>
    </message>
    <message numerus="yes">
        <source>INSTALL would fail: %1 file cannot be written into this library (see “Would fail”)</source>
        <translation>
            <numerusform>INSTALLIEREN würde fehlschlagen: %1 Datei kann nicht in diese Bibliothek geschrieben werden (siehe „Würde fehlschlagen“)</numerusform>
            <numerusform>INSTALLIEREN würde fehlschlagen: %1 Dateien können nicht in diese Bibliothek geschrieben werden (siehe „Würde fehlschlagen“)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>INSTALL would fail: %1 files cannot be written into this library (see “Would fail”)</source>
        <translation>
            <numerusform>INSTALLIEREN würde fehlschlagen: %1 Datei kann nicht in diese Bibliothek geschrieben werden (siehe „Würde fehlschlagen“)</numerusform>
            <numerusform>INSTALLIEREN würde fehlschlagen: %1 Dateien können nicht in diese Bibliothek geschrieben werden (siehe „Würde fehlschlagen“)</numerusform>
        </translation>
    </message>
    <message>
        <source>INSTALL would fail: no file of the archive can be installed</source>
        <translation>INSTALLIEREN würde fehlschlagen: Keine Datei des Archivs kann installiert werden</translation>
    </message>
    <message numerus="yes">
        <source>; %1 left out</source>
        <translation>
            <numerusform>; %1 Datei ausgelassen</numerusform>
            <numerusform>; %1 Dateien ausgelassen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Already installed: all %1 files are unchanged</source>
        <translation>
            <numerusform>Bereits installiert: %1 Datei ist unverändert</numerusform>
            <numerusform>Bereits installiert: alle %1 Dateien sind unverändert</numerusform>
        </translation>
    </message>
    <message>
        <source>Will add %1, replace %2, leave %3 unchanged</source>
        <translation>Fügt %1 hinzu, ersetzt %2, lässt %3 unverändert</translation>
    </message>
    <message>
        <source>Left out</source>
        <translation>Ausgelassen</translation>
    </message>
    <message>
        <source>Would fail</source>
        <translation>Würde fehlschlagen</translation>
    </message>
    <message>
        <source>Cannot compare with the library: %1</source>
        <translation>Vergleich mit der Bibliothek nicht möglich: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>(ZIP error: %1)</source>
        <translation>(ZIP-Fehler: %1)</translation>
    </message>
    <message>
        <source>(No previewable folders found in ZIP)</source>
        <translation>(Keine Ordner für die Vorschau im ZIP gefunden)</translation>
    </message>
    <message numerus="yes">
        <source>... (%1 more files)</source>
        <translation>
            <numerusform>... (%1 weitere Datei)</numerusform>
            <numerusform>... (%1 weitere Dateien)</numerusform>
        </translation>
    </message>
    <message>
        <source>(Load a ZIP to preview contents)</source>
        <translation>(Laden Sie eine ZIP-Datei, um ihren Inhalt anzuzeigen)</translation>
    </message>
    <message>
        <source>(Select a detected installation first)</source>
        <translation>(Wählen Sie zuerst eine erkannte Installation aus)</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Finishing…</source>
        <translation>Wird abgeschlossen…</translation>
    </message>
    <message numerus="yes">
        <source>Installing %1 of %2 files…</source>
        <translation>
            <numerusform>Datei wird installiert: %1 von %2…</numerusform>
            <numerusform>Dateien werden installiert: %1 von %2…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qvn::DropLabel</name>
    <message>
        <source>Drop ZIP here
(or click Browse)</source>
        <translation>ZIP-Datei hier ablegen
(oder auf „ZIP auswählen“ klicken)</translation>
    </message>
    <message>
        <source>Drop zone for a library ZIP</source>
        <translation>Ablagebereich für die ZIP-Datei einer Bibliothek</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>Ungültige Datei</translation>
    </message>
    <message>
        <source>Please drop a .zip file.</source>
        <translation>Bitte legen Sie eine .zip-Datei ab.</translation>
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
        <translation>Inf&amp;o</translation>
    </message>
    <message>
        <source>&amp;Detected:</source>
        <translation>&amp;Erkannt:</translation>
    </message>
    <message>
        <source>&amp;Auto-detect</source>
        <translation>&amp;Automatisch erkennen</translation>
    </message>
    <message>
        <source>&amp;Choose library…</source>
        <translation>&amp;Bibliothek wählen…</translation>
    </message>
    <message>
        <source>&amp;Selected path:</source>
        <translation>Ausgewählter &amp;Pfad:</translation>
    </message>
    <message>
        <source>&amp;Browse ZIP…</source>
        <translation>&amp;ZIP auswählen…</translation>
    </message>
    <message>
        <source>&amp;INSTALL</source>
        <translation>&amp;INSTALLIEREN</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Preview of the archive by category</source>
        <translation>Vorschau des Archivs nach Kategorie</translation>
    </message>
    <message>
        <source>What INSTALL would change in the library</source>
        <translation>Was INSTALLIEREN an der Bibliothek ändern würde</translation>
    </message>
    <message>
        <source>Get more libraries: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>Weitere Bibliotheken: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Select ZIP</source>
        <translation>ZIP auswählen</translation>
    </message>
    <message>
        <source>ZIP files (*.zip)</source>
        <translation>ZIP-Dateien (*.zip)</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>Ungültige Datei</translation>
    </message>
    <message>
        <source>Please choose a .zip file.</source>
        <translation>Bitte wählen Sie eine .zip-Datei aus.</translation>
    </message>
    <message>
        <source>Loaded:
%1

Drop another ZIP to replace</source>
        <translation>Geladen:
%1

Zum Ersetzen eine andere ZIP-Datei ablegen</translation>
    </message>
    <message>
        <source>Reading the archive…</source>
        <translation>Archiv wird gelesen…</translation>
    </message>
    <message>
        <source>Comparing with the library…</source>
        <translation>Vergleich mit der Bibliothek…</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Wird abgebrochen…</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Erfolgreich</translation>
    </message>
    <message>
        <source>Install error</source>
        <translation>Installationsfehler</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Install running</source>
        <translation>Installation läuft</translation>
    </message>
    <message>
        <source>The install is still running. Cancel it, or keep installing and close the window when it ends?</source>
        <translation>Die Installation läuft noch. Möchten Sie sie abbrechen oder fortsetzen und das Fenster nach dem Abschluss schließen?</translation>
    </message>
    <message>
        <source>Cancel Install</source>
        <translation>Installation abbrechen</translation>
    </message>
    <message>
        <source>Keep Installing</source>
        <translation>Weiter installieren</translation>
    </message>
    <message>
        <source>The window will close when the copy ends.</source>
        <translation>Das Fenster wird geschlossen, sobald der Kopiervorgang beendet ist.</translation>
    </message>
    <message>
        <source>Cancelling… The window will close when the copy has stopped.</source>
        <translation>Wird abgebrochen… Das Fenster wird geschlossen, sobald der Kopiervorgang angehalten hat.</translation>
    </message>
    <message>
        <source>Windows will ask for administrator rights: this library may only be written with them.</source>
        <translation>Windows fragt nach Administratorrechten: Nur mit diesen Rechten kann in diese Bibliothek geschrieben werden.</translation>
    </message>
    <message>
        <source>Select library folder (%1)</source>
        <translation>Bibliotheksordner auswählen (%1)</translation>
    </message>
    <message>
        <source> OR </source>
        <translation> ODER </translation>
    </message>
    <message>
        <source>Please select one of these folders:</source>
        <translation>Bitte wählen Sie einen dieser Ordner aus:</translation>
    </message>
    <message>
        <source>No installations detected — choose library manually</source>
        <translation>Keine Installationen erkannt — Bibliothek manuell wählen</translation>
    </message>
    <message>
        <source>Invalid folder</source>
        <translation>Ungültiger Ordner</translation>
    </message>
</context>
</TS>

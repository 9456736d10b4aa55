<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>Install</name>
    <message>
        <source>%1 is a link to %2, outside the library folder</source>
        <translation>%1 est un lien vers %2, en dehors du dossier de la bibliothèque</translation>
    </message>
    <message>
        <source>a place that cannot be resolved</source>
        <translation>un emplacement introuvable</translation>
    </message>
    <message numerus="yes">
        <source>%1 file not installed (names not allowed on Windows or leading outside the library):</source>
        <translation>
            <numerusform>%1 fichier non installé (nom interdit sous Windows ou menant hors de la bibliothèque)&#xa0;:</numerusform>
            <numerusform>%1 fichiers non installés (noms interdits sous Windows ou menant hors de la bibliothèque)&#xa0;:</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 files not installed (names not allowed on Windows or leading outside the library):</source>
        <translation>
            <numerusform>%1 fichier non installé (nom interdit sous Windows ou menant hors de la bibliothèque)&#xa0;:</numerusform>
            <numerusform>%1 fichiers non installés (noms interdits sous Windows ou menant hors de la bibliothèque)&#xa0;:</numerusform>
        </translation>
    </message>
    <message>
        <source>… and %1 more</source>
        <translation>… et %1 de plus</translation>
    </message>
    <message>
        <source>unsafe name</source>
        <translation>nom dangereux</translation>
    </message>
    <message>
        <source>name Windows cannot hold</source>
        <translation>nom non pris en charge par Windows</translation>
    </message>
    <message>
        <source>path too long for Windows</source>
        <translation>chemin trop long pour Windows</translation>
    </message>
    <message>
        <source>leads outside the library</source>
        <translation>mène hors de la bibliothèque</translation>
    </message>
    <message>
        <source>reserved name</source>
        <translation>nom réservé</translation>
    </message>
    <message>
        <source>%1: the file is empty (0 bytes), not a ZIP archive</source>
        <translation>%1&#xa0;: le fichier est vide (0 octet), ce n’est pas une archive ZIP</translation>
    </message>
    <message>
        <source>%1: the archive holds no files to install</source>
        <translation>%1&#xa0;: l’archive ne contient aucun fichier à installer</translation>
    </message>
    <message>
        <source>%1: none of the archive&apos;s files can be installed</source>
        <translation>%1&#xa0;: aucun fichier de l’archive ne peut être installé</translation>
    </message>
    <message>
        <source>%1 is a folder where the file must be written</source>
        <translation>%1 est un dossier, alors qu’un fichier doit y être écrit</translation>
    </message>
    <message>
        <source>%1 is a file where the install must make a folder</source>
        <translation>%1 est un fichier, alors que l’installation doit y créer un dossier</translation>
    </message>
</context>
<context>
    <name>Outcome</name>
    <message>
        <source>The system did not allow writing to that folder: close the CAD program if it is open, or start the installer as a user who may write there.</source>
        <translation>Le système n’a pas autorisé l’écriture dans ce dossier&#xa0;: fermez le logiciel de CAO s’il est ouvert, ou lancez l’installateur avec un compte utilisateur autorisé à y écrire.</translation>
    </message>
    <message>
        <source>Windows did not allow writing to that folder: close the CAD program if it is open, or start the installer as administrator (libraries under C:\Program Files usually need it).</source>
        <translation>Windows n’a pas autorisé l’écriture dans ce dossier&#xa0;: fermez le logiciel de CAO s’il est ouvert, ou lancez l’installateur en tant qu’administrateur (c’est généralement nécessaire pour les bibliothèques situées sous C:\Program Files).</translation>
    </message>
    <message>
        <source>The archive is password-protected and cannot be installed.</source>
        <translation>L’archive est protégée par un mot de passe et ne peut pas être installée.</translation>
    </message>
    <message>
        <source>The archive is damaged or incomplete: download it again.</source>
        <translation>L’archive est endommagée ou incomplète&#xa0;: téléchargez-la de nouveau.</translation>
    </message>
    <message>
        <source>The archive is damaged or built to exhaust the disk, so nothing was installed: get the library again from its maker.</source>
        <translation>L’archive est endommagée ou conçue pour saturer le disque, rien n’a donc été installé&#xa0;: procurez-vous de nouveau la bibliothèque auprès de son fabricant.</translation>
    </message>
    <message>
        <source>The file is in use by another program: close that program and install again.</source>
        <translation>Le fichier est utilisé par un autre programme&#xa0;: fermez ce programme et relancez l’installation.</translation>
    </message>
    <message>
        <source>The file is in use by %1: close it and install again.</source>
        <translation>Le fichier est utilisé par %1&#xa0;: fermez ce programme et relancez l’installation.</translation>
    </message>
    <message>
        <source>There is not enough free space on the drive of the library: free some space and install again.</source>
        <translation>L’espace libre est insuffisant sur le lecteur de la bibliothèque&#xa0;: libérez de l’espace et relancez l’installation.</translation>
    </message>
    <message>
        <source>This file stands in the way of every install into this library. If it is another user&apos;s install journal, that user&apos;s or an administrator&apos;s next install into this library undoes the interrupted install and removes it; if it is not a journal, remove it, then install again.</source>
        <translation>Ce fichier bloque toute installation dans cette bibliothèque. S’il s’agit du journal d’installation d’un autre utilisateur, la prochaine installation de cet utilisateur ou d’un administrateur dans cette bibliothèque annulera l’installation interrompue et le supprimera&#x202f;; s’il ne s’agit pas d’un journal d’installation, supprimez-le, puis relancez l’installation.</translation>
    </message>
    <message>
        <source>An install by an earlier version of this program was interrupted in this library. Check that the library&apos;s files are as they should be, then delete this file and install again; or delete it and install every library again.</source>
        <translation>Une installation effectuée par une version antérieure de ce programme a été interrompue dans cette bibliothèque. Vérifiez que les fichiers de la bibliothèque sont corrects, puis supprimez ce fichier et relancez l’installation&#x202f;; ou bien supprimez-le et réinstallez toutes les bibliothèques.</translation>
    </message>
    <message>
        <source>Another program has the archive open and may still be changing it (a download or a sync tool, for example). Wait until it is done or close it, then install again.</source>
        <translation>Un autre programme a ouvert l’archive et est peut-être encore en train de la modifier (un téléchargement ou un outil de synchronisation, par exemple). Attendez qu’il ait terminé ou fermez-le, puis relancez l’installation.</translation>
    </message>
    <message>
        <source>The file to replace is read-only: nothing was installed.</source>
        <translation>Le fichier à remplacer est en lecture seule&#xa0;: rien n’a été installé.</translation>
    </message>
    <message>
        <source>A file or folder the install needs was not found.</source>
        <translation>Un fichier ou dossier nécessaire à l’installation est introuvable.</translation>
    </message>
    <message>
        <source>The drive of the library does not allow this name.</source>
        <translation>Le lecteur de la bibliothèque n’accepte pas ce nom.</translation>
    </message>
    <message>
        <source>This leads outside the library folder through a link or junction, which is never written through: nothing was installed.</source>
        <translation>Ce chemin mène hors du dossier de la bibliothèque via un lien ou une jonction, à travers lesquels le programme n’écrit jamais&#xa0;: rien n’a été installé.</translation>
    </message>
    <message>
        <source>The archive holds no file that can be installed.</source>
        <translation>L’archive ne contient aucun fichier pouvant être installé.</translation>
    </message>
    <message>
        <source>This is not an install journal this program may obey: nothing was installed.</source>
        <translation>Ce n’est pas un journal d’installation que ce programme peut appliquer&#xa0;: rien n’a été installé.</translation>
    </message>
    <message>
        <source>This install journal was written by an earlier version of this program: nothing was installed.</source>
        <translation>Ce journal d’installation a été écrit par une version antérieure de ce programme&#xa0;: rien n’a été installé.</translation>
    </message>
    <message>
        <source>Install cancelled: the library was not changed.</source>
        <translation>Installation annulée&#xa0;: la bibliothèque n’a pas été modifiée.</translation>
    </message>
    <message>
        <source>Administrator rights were not given: nothing was installed.</source>
        <translation>Les droits d’administrateur n’ont pas été accordés&#xa0;: rien n’a été installé.</translation>
    </message>
    <message>
        <source>The install could not be done; the details say why.</source>
        <translation>L’installation n’a pas pu être effectuée&#x202f;; les détails en indiquent la raison.</translation>
    </message>
    <message>
        <source>Installation complete.</source>
        <translation>Installation terminée.</translation>
    </message>
    <message>
        <source>Archive: %1</source>
        <translation>Archive&#xa0;: %1</translation>
    </message>
    <message>
        <source>Library: %1</source>
        <translation>Bibliothèque&#xa0;: %1</translation>
    </message>
    <message numerus="yes">
        <source>All %1 files were already up to date.</source>
        <translation>
            <numerusform>%1 fichier était déjà à jour.</numerusform>
            <numerusform>Les %1 fichiers étaient déjà à jour.</numerusform>
        </translation>
    </message>
    <message>
        <source>Files written: %1 (new %2, replaced %3), unchanged %4</source>
        <translation>Fichiers écrits&#xa0;: %1 (nouveaux&#xa0;: %2, remplacés&#xa0;: %3), inchangés&#xa0;: %4</translation>
    </message>
    <message>
        <source>An interrupted install was undone first.</source>
        <translation>Une installation interrompue a d’abord été annulée.</translation>
    </message>
    <message>
        <source>Installation failed:</source>
        <translation>Échec de l’installation&#xa0;:</translation>
    </message>
</context>
<context>
    <name>Preview</name>
    <message>
        <source> — unchanged</source>
        <translation> — inchangé</translation>
    </message>
    <message>
        <source> — new</source>
        <translation> — nouveau</translation>
    </message>
    <message>
        <source> — replaced</source>
        <translation> — remplacé</translation>
    </message>
    <message>
        <source> — left out</source>
        <translation> — exclu</translation>
    </message>
    <message>
        <source> — fails</source>
        <translation> — échec</translation>
    </message>
    <message numerus="yes">
        <source>INSTALL would fail: %1 file cannot be written into this library (see “Would fail”)</source>
        <translation>
            <numerusform>INSTALLER échouerait&#xa0;: %1 fichier ne peut pas être écrit dans cette bibliothèque (voir «&#xa0;Échecs prévus&#xa0;»)</numerusform>
            <numerusform>INSTALLER échouerait&#xa0;: %1 fichiers ne peuvent pas être écrits dans cette bibliothèque (voir «&#xa0;Échecs prévus&#xa0;»)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>INSTALL would fail: %1 files cannot be written into this library (see “Would fail”)</source>
        <translation>
            <numerusform>INSTALLER échouerait&#xa0;: %1 fichier ne peut pas être écrit dans cette bibliothèque (voir «&#xa0;Échecs prévus&#xa0;»)</numerusform>
            <numerusform>INSTALLER échouerait&#xa0;: %1 fichiers ne peuvent pas être écrits dans cette bibliothèque (voir «&#xa0;Échecs prévus&#xa0;»)</numerusform>
        </translation>
    </message>
    <message>
        <source>INSTALL would fail: no file of the archive can be installed</source>
        <translation>INSTALLER échouerait&#xa0;: aucun fichier de l’archive ne peut être installé</translation>
    </message>
    <message numerus="yes">
        <source>; %1 left out</source>
        <translation>
            <numerusform>; %1 exclu</numerusform>
            <numerusform>; %1 exclus</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Already installed: all %1 files are unchanged</source>
        <translation>
            <numerusform>Déjà installé&#xa0;: %1 fichier inchangé</numerusform>
            <numerusform>Déjà installé&#xa0;: les %1 fichiers sont inchangés</numerusform>
        </translation>
    </message>
    <message>
        <source>Will add %1, replace %2, leave %3 unchanged</source>
        <translation>À ajouter&#xa0;: %1, à remplacer&#xa0;: %2, inchangés&#xa0;: %3</translation>
    </message>
    <message>
        <source>Left out</source>
        <translation>Exclus</translation>
    </message>
    <message>
        <source>Would fail</source>
        <translation>Échecs prévus</translation>
    </message>
    <message>
        <source>Cannot compare with the library: %1</source>
        <translation>Impossible de comparer avec la bibliothèque&#xa0;: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>(ZIP error: %1)</source>
        <translation>(Erreur ZIP&#xa0;: %1)</translation>
    </message>
    <message>
        <source>(No previewable folders found in ZIP)</source>
        <translation>(Aucun dossier à prévisualiser dans le ZIP)</translation>
    </message>
    <message numerus="yes">
        <source>... (%1 more files)</source>
        <translation>
            <numerusform>... (%1 autre fichier)</numerusform>
            <numerusform>... (%1 autres fichiers)</numerusform>
        </translation>
    </message>
    <message>
        <source>(Load a ZIP to preview contents)</source>
        <translation>(Chargez un ZIP pour afficher l’aperçu de son contenu)</translation>
    </message>
    <message>
        <source>(Select a detected installation first)</source>
        <translation>(Sélectionnez d’abord une installation détectée)</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <source>Finishing…</source>
        <translation>Finalisation…</translation>
    </message>
    <message numerus="yes">
        <source>Installing %1 of %2 files…</source>
        <translation>
            <numerusform>Installation du fichier&#xa0;: %1 sur %2…</numerusform>
            <numerusform>Installation des fichiers&#xa0;: %1 sur %2…</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>qvn::DropLabel</name>
    <message>
        <source>Drop ZIP here
(or click Browse)</source>
        <translation>Déposez le ZIP ici
(ou cliquez sur Parcourir)</translation>
    </message>
    <message>
        <source>Drop zone for a library ZIP</source>
        <translation>Zone de dépôt du ZIP de bibliothèque</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>Fichier non valide</translation>
    </message>
    <message>
        <source>Please drop a .zip file.</source>
        <translation>Veuillez déposer un fichier .zip.</translation>
    </message>
</context>
<context>
    <name>qvn::MainWindow</name>
    <message>
        <source>Quorvane — Installer</source>
        <translation>Quorvane — Installateur</translation>
    </message>
    <message>
        <source>Ab&amp;out</source>
        <translation>À pr&amp;opos</translation>
    </message>
    <message>
        <source>&amp;Detected:</source>
        <translation>&amp;Détectées&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Auto-detect</source>
        <translation>Détection &amp;auto</translation>
    </message>
    <message>
        <source>&amp;Choose library…</source>
        <translation>&amp;Choisir la bibliothèque…</translation>
    </message>
    <message>
        <source>&amp;Selected path:</source>
        <translation>Chemin &amp;sélectionné&#xa0;:</translation>
    </message>
    <message>
        <source>&amp;Browse ZIP…</source>
        <translation>&amp;Parcourir…</translation>
    </message>
    <message>
        <source>&amp;INSTALL</source>
        <translation>&amp;INSTALLER</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Preview of the archive by category</source>
        <translation>Aperçu de l’archive par catégorie</translation>
    </message>
    <message>
        <source>What INSTALL would change in the library</source>
        <translation>Ce qu’INSTALLER modifierait dans la bibliothèque</translation>
    </message>
    <message>
        <source>Get more libraries: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</source>
        <translation>D’autres bibliothèques&#xa0;: &lt;a href=&quot;%1&quot;&gt;%1&lt;/a&gt;</translation>
    </message>
    <message>
        <source>Version: %1</source>
        <translation>Version&#xa0;: %1</translation>
    </message>
    <message>
        <source>Website:</source>
        <translation>Site web&#xa0;:</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Select ZIP</source>
        <translation>Sélectionner un ZIP</translation>
    </message>
    <message>
        <source>ZIP files (*.zip)</source>
        <translation>Fichiers ZIP (*.zip)</translation>
    </message>
    <message>
        <source>Invalid file</source>
        <translation>Fichier non valide</translation>
    </message>
    <message>
        <source>Please choose a .zip file.</source>
        <translation>Veuillez choisir un fichier .zip.</translation>
    </message>
    <message>
        <source>Loaded:
%1

Drop another ZIP to replace</source>
        <translation>Chargé&#xa0;:
%1

Déposez un autre ZIP pour le remplacer</translation>
    </message>
    <message>
        <source>Reading the archive…</source>
        <translation>Lecture de l’archive…</translation>
    </message>
    <message>
        <source>Comparing with the library…</source>
        <translation>Comparaison avec la bibliothèque…</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Annulation…</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>Installation réussie</translation>
    </message>
    <message>
        <source>Install error</source>
        <translation>Erreur d’installation</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Annulé</translation>
    </message>
    <message>
        <source>Install running</source>
        <translation>Installation en cours</translation>
    </message>
    <message>
        <source>The install is still running. Cancel it, or keep installing and close the window when it ends?</source>
        <translation>L’installation est toujours en cours. Voulez-vous l’annuler, ou la poursuivre et fermer la fenêtre une fois qu’elle sera terminée&#x202f;?</translation>
    </message>
    <message>
        <source>Cancel Install</source>
        <translation>Annuler l’installation</translation>
    </message>
    <message>
        <source>Keep Installing</source>
        <translation>Poursuivre l’installation</translation>
    </message>
    <message>
        <source>The window will close when the copy ends.</source>
        <translation>La fenêtre se fermera à la fin de la copie.</translation>
    </message>
    <message>
        <source>Cancelling… The window will close when the copy has stopped.</source>
        <translation>Annulation… La fenêtre se fermera une fois la copie arrêtée.</translation>
    </message>
    <message>
        <source>Windows will ask for administrator rights: this library may only be written with them.</source>
        <translation>Windows va demander des droits d’administrateur&#xa0;: cette bibliothèque n’est accessible en écriture qu’avec ces droits.</translation>
    </message>
    <message>
        <source>Select library folder (%1)</source>
        <translation>Sélectionner le dossier de la bibliothèque (%1)</translation>
    </message>
    <message>
        <source> OR </source>
        <translation> OU </translation>
    </message>
    <message>
        <source>Please select one of these folders:</source>
        <translation>Veuillez sélectionner l’un de ces dossiers&#xa0;:</translation>
    </message>
    <message>
        <source>No installations detected — choose library manually</source>
        <translation>Aucune installation détectée — choisissez la bibliothèque manuellement</translation>
    </message>
    <message>
        <source>Invalid folder</source>
        <translation>Dossier non valide</translation>
    </message>
</context>
</TS>

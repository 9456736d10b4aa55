#pragma once

#include "detection.h"
#include "install_job.h"
#include "install_target.h"
#include "prompter.h"

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QCloseEvent;
class QEvent;
class QShowEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace qvn {

class CloseWatcher;
class PreviewRun;
struct PreviewTab;
class DropLabel;

using DetectTargets = std::function<QList<InstallTarget>()>;

// Where the window is with an install.
enum class InstallState {
    Idle,
    // a copy runs: the controls wait, the bar animates, Cancel stops it
    Busy,
    // the outcome box is open: a close now waits for its OK
    ShowingOutcome,
    // a close was asked for during the copy or while its outcome shows; the
    // window closes once the outcome has been seen (an install cancelled on
    // the way out shows none)
    Closing,
};

// How far the running copy is.
enum class CopyStage {
    // writing the files beside their places: a cancel still stops it
    Staging,
    Cancelling,
    // putting the files in place: too late to cancel
    Finishing,
};

// The program's one window. Its widgets carry object names equal to their
// field names, by which tests and accessibility tools find them.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const QIcon &app_icon = QIcon(),
                        std::shared_ptr<Prompter> prompter = std::make_shared<QtPrompter>(),
                        DetectTargets detect = detect_all_targets,
                        InstallJobs jobs = {});
    ~MainWindow() override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void build_frame();
    void wire();
    void fit_to_screen();

    void show_about();

    void browse_zip();
    void load_zip(const QString &path);
    void refresh_preview();
    void show_tabs(const QList<PreviewTab> &shown);
    void refresh_install_enabled();

    void refresh_detection();
    std::optional<InstallTarget> choose_library_folder_manually(QWidget *parent);
    void manual_choose();
    void on_target_changed(int index);
    void select_target(const std::optional<InstallTarget> &target);

    void refresh_rights();

    bool install_may_start() const;
    void set_busy(bool busy);
    void start_install();
    bool copy_running() const;
    void cancel_install();
    bool ask_to_cancel_on_close();
    static QString closing_after_copy();
    static QString closing_after_cancel();
    void on_install_progress(const qvn::CopyProgress &copied);
    void on_install_ended(const qvn::InstallOutcome &outcome);
    void show_success(const qvn::InstallReport &report);
    void show_failure(const qvn::Failure &failure);
    void show_cancelled();
    void after_outcome();
    void reset_bar_unless_for_this_copy();

    QPushButton *btn_about = nullptr;
    QComboBox *combo_targets = nullptr;
    QPushButton *btn_detect = nullptr;
    QPushButton *btn_choose = nullptr;
    QLineEdit *path_edit = nullptr;
    DropLabel *drop = nullptr;
    QPushButton *btn_browse_zip = nullptr;
    QPushButton *btn_install = nullptr;
    QPushButton *btn_cancel = nullptr;
    QProgressBar *progress = nullptr;
    QTabWidget *tabs = nullptr;
    // above the tabs: what INSTALL would do to the library, or how far the
    // preview is
    QLabel *label_changes = nullptr;

    std::shared_ptr<Prompter> m_prompter;
    DetectTargets m_detect;
    InstallJobs m_jobs;

    std::optional<QString> zip_path;
    std::optional<InstallTarget> selected_target;
    InstallState m_install_state = InstallState::Idle;
    QList<InstallTarget> targets;
    // the running install, in this process or with administrator rights, a
    // child of the window; null from its end on
    QPointer<InstallJob> m_job;
    CopyStage m_copy_stage = CopyStage::Staging;
    bool m_needs_rights = false;
    // what the running copy copies: another archive may be loaded meanwhile
    QString m_copy_archive;
    QString m_copy_library;
    // where the keyboard was when the copy started; disabling INSTALL moves it
    QPointer<QWidget> m_focus_before_copy;
    // the bar stays full after a success, until the archive or target changes
    bool m_bar_full = false;
    // reads the preview and compares it with the library; null once done
    QPointer<PreviewRun> m_preview_run;
    std::unique_ptr<CloseWatcher> m_close_watcher;
    bool m_fitted = false;
};

} // namespace qvn

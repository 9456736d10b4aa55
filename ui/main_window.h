#pragma once

#include "detection.h"
#include "install_report.h"
#include "qvn_error.h"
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
class QShowEvent;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;

namespace qvn {

class CloseWatcher;
class DropLabel;
class InstallWorker;

using DetectTargets = std::function<QList<InstallTarget>()>;

// The program's one window. Its widgets carry object names equal to their
// field names, by which tests and accessibility tools find them.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const QIcon &app_icon = QIcon(),
                        std::shared_ptr<Prompter> prompter = std::make_shared<QtPrompter>(),
                        DetectTargets detect = detect_all_targets);
    ~MainWindow() override;

protected:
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
    void refresh_install_enabled();

    void refresh_detection();
    std::optional<InstallTarget> choose_library_folder_manually(QWidget *parent);
    void manual_choose();
    void on_target_changed(int index);
    void select_target(const std::optional<InstallTarget> &target);

    void set_busy(bool busy);
    void start_install();
    void on_install_success(const qvn::InstallReport &report);
    void on_install_error(const qvn::Failure &failure);
    void after_outcome();

    QPushButton *btn_about = nullptr;
    QComboBox *combo_targets = nullptr;
    QPushButton *btn_detect = nullptr;
    QPushButton *btn_choose = nullptr;
    QLineEdit *path_edit = nullptr;
    DropLabel *drop = nullptr;
    QPushButton *btn_browse_zip = nullptr;
    QPushButton *btn_install = nullptr;
    QProgressBar *progress = nullptr;
    QTabWidget *tabs = nullptr;

    std::shared_ptr<Prompter> m_prompter;
    DetectTargets m_detect;

    std::optional<QString> zip_path;
    std::optional<InstallTarget> selected_target;
    bool m_busy = false;
    QList<InstallTarget> targets;
    QPointer<QThread> _thread;
    QPointer<InstallWorker> _worker;
    // what the running copy copies: another archive may be loaded meanwhile
    QString m_copy_archive;
    QString m_copy_library;
    // where the keyboard was when the copy started; disabling INSTALL moves it
    QPointer<QWidget> m_focus_before_copy;
    // the outcome box is open: a close now waits for its OK
    bool m_outcome_showing = false;
    // a close asked for while a copy runs or its outcome shows, carried out after
    bool m_close_requested = false;
    std::unique_ptr<CloseWatcher> m_close_watcher;
    bool m_fitted = false;
};

} // namespace qvn

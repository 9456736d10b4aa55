#pragma once

#include "detection.h"
#include "install_report.h"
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
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QThread;

namespace qvn {

class DropLabel;
class InstallWorker;

using DetectTargets = std::function<QList<InstallTarget>()>;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(const QIcon &app_icon = QIcon(),
                        std::shared_ptr<Prompter> prompter = std::make_shared<QtPrompter>(),
                        DetectTargets detect = detect_all_targets);
    ~MainWindow() override;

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

    void show_about();

    void browse_zip();
    void load_zip(const QString &path);
    void refresh_preview();
    void refresh_install_enabled();

    void refresh_detection();
    std::optional<InstallTarget> choose_library_folder_manually(QWidget *parent);
    void manual_choose();
    void on_target_changed(int index);

    void set_busy(bool busy);
    void start_install();
    void on_install_success(const qvn::InstallReport &report);
    void on_install_error(const QString &message);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build_frame();
    void wire();
    void select_target(const std::optional<InstallTarget> &target);
    void close_if_requested();

    std::shared_ptr<Prompter> prompter;
    DetectTargets detect;

    std::optional<QString> zip_path;
    std::optional<InstallTarget> selected_target;
    bool busy = false;
    QList<InstallTarget> targets;
    QPointer<QThread> _thread;
    QPointer<InstallWorker> _worker;
    // a close asked for while a copy runs, carried out when it ends
    bool close_requested = false;
};

} // namespace qvn

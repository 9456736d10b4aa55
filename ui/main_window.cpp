#include "main_window.h"

#include "app_info.h"
#include "drop_label.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace qvn {

namespace {

const QString INSTALL_BUTTON_STYLE = QStringLiteral(
    "QPushButton { font-size: 16px; font-weight: 800; letter-spacing: 1px; padding: 10px 18px;"
    " border-radius: 10px; background: #1f6feb; color: white; }"
    "QPushButton:disabled { background: #7aa7f7; color: #f3f3f3; }"
    "QPushButton:hover:!disabled { background: #1559c7; }");

} // namespace

MainWindow::MainWindow(const QIcon &app_icon, std::shared_ptr<Prompter> prompter, DetectTargets detect)
    : prompter(std::move(prompter)), detect(std::move(detect))
{
    setWindowTitle(APP_NAME);
    if (!app_icon.isNull())
        setWindowIcon(app_icon);
    resize(980, 700);

    build_frame();
    wire();
    refresh_detection();
}

void MainWindow::build_frame()
{
    auto *central = new QWidget(this);
    auto *rows = new QVBoxLayout(central);
    setCentralWidget(central);

    auto *title_row = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Quorvane — Installer"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    title_row->addWidget(title);
    title_row->addStretch(1);
    btn_about = new QPushButton(QStringLiteral("About"));
    btn_about->setFixedWidth(90);
    title_row->addWidget(btn_about);
    rows->addLayout(title_row);

    auto *detect_row = new QHBoxLayout;
    detect_row->addWidget(new QLabel(QStringLiteral("Detected:")));
    combo_targets = new QComboBox;
    combo_targets->setMinimumWidth(650);
    detect_row->addWidget(combo_targets, 1);
    btn_detect = new QPushButton(QStringLiteral("Auto-detect"));
    detect_row->addWidget(btn_detect);
    btn_choose = new QPushButton(QStringLiteral("Choose library…"));
    detect_row->addWidget(btn_choose);
    rows->addLayout(detect_row);

    auto *path_row = new QHBoxLayout;
    path_row->addWidget(new QLabel(QStringLiteral("Selected path:")));
    path_edit = new QLineEdit;
    path_edit->setReadOnly(true);
    path_row->addWidget(path_edit, 1);
    rows->addLayout(path_row);

    drop = new DropLabel([this](const QString &path) { load_zip(path); }, *prompter);
    rows->addWidget(drop);

    auto *action_row = new QHBoxLayout;
    btn_browse_zip = new QPushButton(QStringLiteral("Browse ZIP…"));
    action_row->addWidget(btn_browse_zip);
    action_row->addStretch(1);
    btn_install = new QPushButton(QStringLiteral("INSTALL"));
    btn_install->setEnabled(false);
    btn_install->setMinimumHeight(46);
    btn_install->setMinimumWidth(220);
    btn_install->setStyleSheet(INSTALL_BUTTON_STYLE);
    action_row->addWidget(btn_install);
    rows->addLayout(action_row);

    progress = new QProgressBar;
    progress->setRange(0, 1);
    progress->setValue(0);
    rows->addWidget(progress);

    auto *preview_box = new QGroupBox(QStringLiteral("Preview"));
    auto *preview_rows = new QVBoxLayout(preview_box);
    tabs = new QTabWidget;
    preview_rows->addWidget(tabs);
    rows->addWidget(preview_box, 1);

    auto *footer = new QLabel(QStringLiteral("Get more libraries: <a href=\"%1\">%1</a>").arg(SITE_URL.toHtmlEscaped()));
    footer->setTextFormat(Qt::RichText);
    footer->setOpenExternalLinks(true);
    footer->setAlignment(Qt::AlignCenter);
    footer->setStyleSheet(QStringLiteral("padding: 8px; color: #444;"));
    rows->addWidget(footer);
}

void MainWindow::wire()
{
    connect(btn_detect, &QPushButton::clicked, this, &MainWindow::refresh_detection);
    connect(btn_choose, &QPushButton::clicked, this, &MainWindow::manual_choose);
    connect(btn_browse_zip, &QPushButton::clicked, this, &MainWindow::browse_zip);
    connect(btn_install, &QPushButton::clicked, this, &MainWindow::start_install);
    connect(combo_targets, &QComboBox::currentIndexChanged, this, &MainWindow::on_target_changed);
    connect(btn_about, &QPushButton::clicked, this, &MainWindow::show_about);
}

void MainWindow::show_about()
{
    const QStringList lines = {APP_NAME, QStringLiteral("Version: ") + APP_VERSION, COPYRIGHT, QString(),
                               QStringLiteral("Website:"), SITE_URL};
    prompter->information(this, QStringLiteral("About"), lines.join(QLatin1Char('\n')));
}

} // namespace qvn

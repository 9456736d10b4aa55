#include "main_window.h"

#include "app_info.h"
#include "close_watcher.h"
#include "drop_label.h"
#include "window_fit.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSizePolicy>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace qvn {

namespace {

const QSize START_SIZE(980, 700);
constexpr int COMBO_MIN_WIDTH = 650;
// narrower, the installations' labels could no longer be told apart
constexpr int COMBO_SMALLEST_WIDTH = 300;

// The transparent border keeps the button's size when focus colours it:
// on the blue face the style's own focus mark is hard to see.
const QString INSTALL_BUTTON_STYLE = QStringLiteral(
    "QPushButton { font-size: 16px; font-weight: 800; letter-spacing: 1px; padding: 10px 18px;"
    " border: 3px solid transparent; border-radius: 10px; background: #1f6feb; color: white; }"
    "QPushButton:disabled { background: #7aa7f7; color: #f3f3f3; }"
    "QPushButton:hover:!disabled { background: #1559c7; }"
    "QPushButton:focus { border-color: #0b1f44; }");

template <typename Widget, typename... Args>
Widget *named(const char *name, Args &&...args)
{
    auto *widget = new Widget(std::forward<Args>(args)...);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Enter presses a focused button, as in Windows' own windows; Qt does that
// by itself only inside dialogs.
QPushButton *button(const char *name, const QString &text)
{
    auto *pressed_by_enter = named<QPushButton>(name, text);
    pressed_by_enter->setAutoDefault(true);
    return pressed_by_enter;
}

} // namespace

MainWindow::MainWindow(const QIcon &app_icon, std::shared_ptr<Prompter> prompter, DetectTargets detect,
                       InstallJobs jobs)
    : m_prompter(std::move(prompter)), m_detect(std::move(detect)), m_jobs(std::move(jobs))
{
    setWindowTitle(APP_NAME);
    if (!app_icon.isNull())
        setWindowIcon(app_icon);
    resize(START_SIZE);

    build_frame();
    wire();
    refresh_detection();

    // the outcome box blocks the window, and Qt drops a close asked for then
    m_close_watcher = std::make_unique<CloseWatcher>(*this, [this] {
        if (m_install_state == InstallState::ShowingOutcome)
            m_install_state = InstallState::Closing;
    });
    QCoreApplication::instance()->installNativeEventFilter(m_close_watcher.get());
}

void MainWindow::build_frame()
{
    auto *central = new QWidget(this);
    auto *rows = new QVBoxLayout(central);
    setCentralWidget(central);

    auto *title_row = new QHBoxLayout;
    auto *title = new QLabel(tr("Quorvane — Installer"));
    title->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 700;"));
    title_row->addWidget(title);
    title_row->addStretch(1);
    btn_about = button("btn_about", tr("Ab&out"));
    // as wide as its text needs in every language, and no narrower than this
    btn_about->setMinimumWidth(90);
    title_row->addWidget(btn_about);
    rows->addLayout(title_row);

    auto *detect_row = new QHBoxLayout;
    auto *detected = new QLabel(tr("&Detected:"));
    detect_row->addWidget(detected);
    combo_targets = named<QComboBox>("combo_targets");
    combo_targets->setMinimumWidth(COMBO_MIN_WIDTH);
    detected->setBuddy(combo_targets);
    detect_row->addWidget(combo_targets, 1);
    btn_detect = button("btn_detect", tr("&Auto-detect"));
    detect_row->addWidget(btn_detect);
    btn_choose = button("btn_choose", tr("&Choose library…"));
    detect_row->addWidget(btn_choose);
    rows->addLayout(detect_row);

    auto *path_row = new QHBoxLayout;
    auto *selected = new QLabel(tr("&Selected path:"));
    path_row->addWidget(selected);
    path_edit = named<QLineEdit>("path_edit");
    path_edit->setReadOnly(true);
    selected->setBuddy(path_edit);
    path_row->addWidget(path_edit, 1);
    rows->addLayout(path_row);

    drop = named<DropLabel>("drop", [this](const QString &path) { load_zip(path); }, *m_prompter);
    rows->addWidget(drop);

    auto *action_row = new QHBoxLayout;
    btn_browse_zip = button("btn_browse_zip", tr("&Browse ZIP…"));
    action_row->addWidget(btn_browse_zip);
    action_row->addStretch(1);
    btn_install = button("btn_install", tr("&INSTALL"));
    btn_install->setEnabled(false);
    btn_install->setMinimumHeight(46);
    btn_install->setMinimumWidth(220);
    btn_install->setStyleSheet(INSTALL_BUTTON_STYLE);
    action_row->addWidget(btn_install);
    // shown only while a copy runs; Esc presses it too
    btn_cancel = button("btn_cancel", tr("Cancel"));
    btn_cancel->setMinimumHeight(46);
    btn_cancel->setVisible(false);
    btn_cancel->setEnabled(false);
    // its place is kept while it is hidden, so that INSTALL does not move
    // when it appears and a second click on INSTALL cannot land on it
    QSizePolicy keeps_place = btn_cancel->sizePolicy();
    keeps_place.setRetainSizeWhenHidden(true);
    btn_cancel->setSizePolicy(keeps_place);
    action_row->addWidget(btn_cancel);
    rows->addLayout(action_row);

    progress = named<QProgressBar>("progress");
    progress->setRange(0, 1);
    progress->setValue(0);
    rows->addWidget(progress);

    auto *preview_box = new QGroupBox(tr("Preview"));
    auto *preview_rows = new QVBoxLayout(preview_box);
    tabs = named<QTabWidget>("tabs");
    tabs->setAccessibleName(tr("Preview of the archive by category"));
    label_changes = named<QLabel>("label_changes");
    label_changes->setWordWrap(true);
    label_changes->setAccessibleName(tr("What INSTALL would change in the library"));
    preview_rows->addWidget(label_changes);
    preview_rows->addWidget(tabs);
    rows->addWidget(preview_box, 1);

    auto *footer = new QLabel(tr("Get more libraries: <a href=\"%1\">%1</a>").arg(SITE_URL.toHtmlEscaped()));
    footer->setTextFormat(Qt::RichText);
    footer->setOpenExternalLinks(true);
    footer->setAlignment(Qt::AlignCenter);
    footer->setStyleSheet(QStringLiteral("padding: 8px; color: #444;"));
    rows->addWidget(footer);

    // made now, so that its line does not push the layout up at the first install
    statusBar();
}

void MainWindow::wire()
{
    connect(btn_detect, &QPushButton::clicked, this, &MainWindow::refresh_detection);
    connect(btn_choose, &QPushButton::clicked, this, &MainWindow::manual_choose);
    connect(btn_browse_zip, &QPushButton::clicked, this, &MainWindow::browse_zip);
    connect(btn_install, &QPushButton::clicked, this, &MainWindow::start_install);
    connect(combo_targets, &QComboBox::currentIndexChanged, this, &MainWindow::on_target_changed);
    connect(btn_about, &QPushButton::clicked, this, &MainWindow::show_about);
    // through the button, so that it does nothing while the button is disabled
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, btn_browse_zip, &QPushButton::click);
    connect(btn_cancel, &QPushButton::clicked, this, &MainWindow::cancel_install);
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, btn_cancel, &QPushButton::click);
}

// A laptop's screen at 125 % leaves about 1093 × 614 pixels, less than the
// window asks for. Its smallest size must fit there too: the installations'
// list gives up width first.
void MainWindow::fit_to_screen()
{
    const QRect available = screen()->availableGeometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int excess = minimumSizeHint().width() + frame.left() + frame.right() - available.width();
    if (excess > 0) {
        combo_targets->setMinimumWidth(std::max(COMBO_SMALLEST_WIDTH, COMBO_MIN_WIDTH - excess));
        // each row, and the window around them, keeps the sizes it measured
        // until told to measure again
        for (QLayout *row : centralWidget()->findChildren<QLayout *>())
            row->invalidate();
        centralWidget()->updateGeometry();
        layout()->activate();
    }
    const QSize wanted = START_SIZE.expandedTo(minimumSizeHint());
    if (const std::optional<QRect> placed = fitted_geometry(wanted, frame, available))
        setGeometry(*placed);
}

void MainWindow::showEvent(QShowEvent *event)
{
    // on the first show the style has measured every widget, and the
    // screen the window opens on is known
    if (!m_fitted) {
        m_fitted = true;
        fit_to_screen();
    }
    QMainWindow::showEvent(event);
}

void MainWindow::show_about()
{
    const QStringList lines = {APP_NAME, tr("Version: %1").arg(APP_VERSION), COPYRIGHT, QString(),
                               tr("Website:"), SITE_URL};
    m_prompter->information(this, tr("About"), lines.join(QLatin1Char('\n')));
}

} // namespace qvn

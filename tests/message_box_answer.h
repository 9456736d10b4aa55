#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

// Waits for the next real message box, lets `inspect` look at it while it
// shows (and answer it, if it will), then presses its OK button as a user
// would when it is still open.
class MessageBoxAnswer {
public:
    explicit MessageBoxAnswer(std::function<void(QMessageBox *)> inspect)
        : m_inspect(std::move(inspect))
    {
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            m_poll.stop();
            m_inspect(box);
            if (box->isVisible())
                box->button(QMessageBox::Ok)->click();
        });
        m_poll.start();
    }

private:
    std::function<void(QMessageBox *)> m_inspect;
    QTimer m_poll;
};

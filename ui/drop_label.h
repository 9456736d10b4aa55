#pragma once

#include <QLabel>
#include <QString>

#include <functional>

namespace qvn {

class Prompter;

// The drop zone: hands the first dropped path to on_drop when it names a
// .zip, and warns over its window otherwise.
class DropLabel : public QLabel {
    Q_OBJECT
public:
    DropLabel(std::function<void(const QString &)> on_drop, Prompter &prompter, QWidget *parent = nullptr);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::function<void(const QString &)> m_on_drop;
    Prompter &m_prompter;
};

} // namespace qvn

#pragma once

#include <QString>

#include <stdexcept>

namespace qvn {

// The one failure type of the logic libraries: an archive or file-system
// failure, described in words the user can act on.
class QvnError : public std::runtime_error {
public:
    explicit QvnError(const QString &description)
        : std::runtime_error(description.toStdString()), m_description(description)
    {
    }

    const QString &description() const noexcept { return m_description; }

private:
    QString m_description;
};

} // namespace qvn

/*
 * Asks the Restart Manager which programs use a file. A session is opened, the path registered
 * with it and the list then read, in that order; failure at any step gives an empty list.
 */
#include "holding_programs.h"

#include <QDir>

#include <windows.h>
#include <restartmanager.h>

#include <vector>

namespace qvn {

namespace {

class RestartManagerSession {
public:
    RestartManagerSession()
    {
        // RmStartSession writes the session key here, so the buffer needs room for it and the
        // final null.
        WCHAR key[CCH_RM_SESSION_KEY + 1] = {};
        m_started = RmStartSession(&m_handle, 0, key) == ERROR_SUCCESS;
    }
    ~RestartManagerSession()
    {
        if (m_started)
            RmEndSession(m_handle);
    }
    // A copy would end the same session twice.
    RestartManagerSession(const RestartManagerSession &) = delete;
    RestartManagerSession &operator=(const RestartManagerSession &) = delete;

    bool started() const { return m_started; }
    DWORD handle() const { return m_handle; }

private:
    DWORD m_handle = 0;
    bool m_started = false;
};

} // namespace

QStringList holding_programs(const QString &path)
{
    const RestartManagerSession session;
    if (!session.started())
        return {};
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    // Points into native, which must live until the call below is done.
    LPCWSTR files[] = {native.c_str()};
    if (RmRegisterResources(session.handle(), 1, files, 0, nullptr, 0, nullptr) != ERROR_SUCCESS)
        return {};
    // the list may grow between asking for its length and reading it
    std::vector<RM_PROCESS_INFO> found;
    // The first round passes no room: with two holders it reports ERROR_MORE_DATA and needed = 2,
    // and the second reads them. Without holders the first already succeeds with count 0.
    for (int attempt = 0; attempt < 3; ++attempt) {
        UINT needed = 0;
        UINT count = static_cast<UINT>(found.size());
        DWORD reasons = 0;
        const DWORD status = RmGetList(session.handle(), &needed, &count, found.data(), &reasons);
        if (status == ERROR_SUCCESS) {
            QStringList names;
            for (UINT i = 0; i < count; ++i) {
                const QString name = QString::fromWCharArray(found[i].strAppName);
                // Several processes of one program would otherwise repeat its name.
                if (!name.isEmpty() && !names.contains(name))
                    names.append(name);
            }
            return names;
        }
        if (status != ERROR_MORE_DATA)
            break;
        found.resize(needed);
    }
    return {};
}

} // namespace qvn

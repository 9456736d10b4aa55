#pragma once

#include <QByteArray>
#include <QString>

#include <windows.h>

#include <utility>

namespace qvn {

// A handle closed with its owner.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    OwnedHandle(OwnedHandle &&other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    OwnedHandle(const OwnedHandle &) = delete;
    OwnedHandle &operator=(const OwnedHandle &) = delete;
    ~OwnedHandle()
    {
        if (m_handle)
            CloseHandle(m_handle);
    }

    HANDLE get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

private:
    HANDLE m_handle;
};

// The user a process runs as, in SDDL's string form; empty when it
// cannot be told.
QString process_user_sid(HANDLE process);

// The elevated copy's end of the channel: the first and only instance of
// its name, one client, none from another machine, overlapped; open to the
// user `client_user_sid` (the window's), the administrators and the system.
OwnedHandle create_channel_server(const QString &name, const QString &client_user_sid);

// The window's end: the copy may act as the window's user, which it does
// to open the archive with the user's own rights and no more.
OwnedHandle open_channel_client(const QString &name);

// Writes all of `bytes` to an overlapped pipe; false once the other end is
// gone.
bool write_to_pipe(HANDLE pipe, const QByteArray &bytes);

} // namespace qvn

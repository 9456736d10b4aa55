#pragma once

#include <QByteArray>
#include <QString>

#include <windows.h>

namespace qvn {

// A handle closed with its owner.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : m_handle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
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

// The window's end of the channel: the first and only instance of its name,
// one client, none from another machine, overlapped.
OwnedHandle create_channel_server(const QString &name);

// The elevated copy's end: the window may learn who it is but not act as
// it, which a higher process must never allow a lower one.
OwnedHandle open_channel_client(const QString &name);

// Writes all of `bytes` to an overlapped pipe; false once the other end is
// gone.
bool write_to_pipe(HANDLE pipe, const QByteArray &bytes);

} // namespace qvn

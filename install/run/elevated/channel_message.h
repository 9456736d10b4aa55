#pragma once

#include "copy_progress.h"
#include "install_report.h"
#include "qvn_error.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <variant>

namespace qvn {

// The window asks the copy with administrator rights to stop.
struct CancelRequest {
    friend bool operator==(const CancelRequest &, const CancelRequest &) = default;
};

// The window's first word to the copy: until it has read something from
// its client, the copy cannot act as the window's user to open the archive.
struct BeginCopy {
    friend bool operator==(const BeginCopy &, const BeginCopy &) = default;
};

// What goes through the channel between the window and its elevated copy:
// progress and the outcome up, the begin and a cancel down.
using ChannelMessage = std::variant<CopyProgress, InstallReport, Failure, CancelRequest, BeginCopy>;

// Larger frames are refused unread: a report of a million left-out names
// still fits.
inline constexpr quint32 MAX_MESSAGE_BYTES = 64u * 1024u * 1024u;

// One message as it goes on the wire: its length, then its content.
QByteArray encode_message(const ChannelMessage &message);

// Collects the bytes read from the channel and cuts them into messages.
// Once a frame is oversized or its content is not exactly one message, the
// peer is refused and every later byte is ignored.
class MessageReader {
public:
    // false once the peer is refused
    bool append(QByteArrayView bytes);
    // the messages completed since the last call, in order
    QList<ChannelMessage> take();
    bool refused() const { return m_refused; }

private:
    QByteArray m_buffer;
    QList<ChannelMessage> m_messages;
    bool m_refused = false;
};

} // namespace qvn

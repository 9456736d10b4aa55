/*
 * Turns channel messages into length-prefixed frames and back. Encoding picks a write_body
 * overload by the variant's type; each writes a type byte and then its fields in a fixed order,
 * which the matching read function must follow exactly. On the receiving side, MessageReader
 * gathers bytes until a frame is whole, decodes it and queues the message for take. Values from
 * the peer are checked before they become enums or counts, and a frame that fails to decode ends
 * the conversation for good.
 */
#include "channel_message.h"

#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <optional>
#include <utility>

namespace qvn {

namespace {

// Both ends set this version, since QDataStream's encoding of a type may differ between versions.
constexpr auto STREAM_VERSION = QDataStream::Qt_6_4;
constexpr qsizetype LENGTH_BYTES = sizeof(quint32);

// the message's type leads its content; a variant's index would change
// meaning with its order
enum class MessageType : quint8 { Progress = 1, Report = 2, Failure = 3, Cancel = 4, Begin = 5 };

// An error category is an object known by its address, which means nothing in another process, so
// a number stands for it on the wire.
enum class ErrorCategory : quint8 { None = 0, System = 1, Generic = 2 };

void write_error(QDataStream &out, const std::error_code &error)
{
    ErrorCategory category = ErrorCategory::None;
    if (error && error.category() == std::system_category())
        category = ErrorCategory::System;
    else if (error && error.category() == std::generic_category())
        category = ErrorCategory::Generic;
    // An error of a category other than these two is sent as no error, with value 0, because its
    // number would mean nothing without its category.
    out << quint8(category) << qint32(category == ErrorCategory::None ? 0 : error.value());
}

std::optional<std::error_code> read_error(QDataStream &in)
{
    quint8 category = 0;
    qint32 value = 0;
    in >> category >> value;
    switch (ErrorCategory(category)) {
    case ErrorCategory::None:
        // A value without a category contradicts what write_error sends, so it is refused. The
        // empty optional means a malformed error, while an optional holding an empty code means
        // there was none.
        return value == 0 ? std::optional(std::error_code()) : std::nullopt;
    case ErrorCategory::System:
        return std::error_code(value, std::system_category());
    case ErrorCategory::Generic:
        return std::error_code(value, std::generic_category());
    }
    return std::nullopt;
}

void write_body(QDataStream &out, const CopyProgress &progress)
{
    // The casts fix each field's width whatever the platform's own types are: one type byte, four
    // numbers of eight bytes and one for the flag make 34 bytes of content.
    out << quint8(MessageType::Progress) << quint64(progress.bytes_done) << quint64(progress.bytes_total)
        << qint64(progress.files_done) << qint64(progress.files_total) << progress.finishing;
}

void write_body(QDataStream &out, const InstallReport &report)
{
    // The number of left-out members goes before them, as read_report needs it to know where the
    // list ends and `unchanged` begins.
    out << quint8(MessageType::Report) << qint64(report.written) << qint64(report.replaced)
        << quint32(report.left_out.size());
    for (const LeftOutMember &member : report.left_out)
        out << member.name << quint8(member.reason);
    out << qint64(report.unchanged) << report.undone_first;
}

void write_body(QDataStream &out, const Failure &failure)
{
    out << quint8(MessageType::Failure) << quint8(failure.kind) << failure.subject;
    write_error(out, failure.system);
    out << qint32(failure.zip.zip) << qint32(failure.zip.system) << failure.technical;
}

void write_body(QDataStream &out, const CancelRequest &)
{
    out << quint8(MessageType::Cancel);
}

void write_body(QDataStream &out, const BeginCopy &)
{
    out << quint8(MessageType::Begin);
}

std::optional<ChannelMessage> read_progress(QDataStream &in)
{
    quint64 bytes_done = 0;
    quint64 bytes_total = 0;
    qint64 files_done = 0;
    qint64 files_total = 0;
    bool finishing = false;
    in >> bytes_done >> bytes_total >> files_done >> files_total >> finishing;
    // A stream that ran out is not noticed here: decode checks the status once the body has been
    // read.
    if (files_done < 0 || files_total < 0)
        return std::nullopt;
    return CopyProgress{bytes_done, bytes_total, qsizetype(files_done), qsizetype(files_total), finishing};
}

std::optional<ChannelMessage> read_report(QDataStream &in)
{
    InstallReport report;
    qint64 written = 0;
    qint64 replaced = 0;
    quint32 left_out = 0;
    in >> written >> replaced >> left_out;
    // each entry takes bytes, so a count the frame cannot hold ends the loop
    // at the stream's end rather than reserving for it
    for (quint32 i = 0; i < left_out && in.status() == QDataStream::Ok; ++i) {
        LeftOutMember member;
        quint8 reason = 0;
        in >> member.name >> reason;
        // Checked while still a plain number, so that no value beyond the last accepted reason is
        // cast to the enum.
        if (reason > quint8(LeftOutReason::ReservedName))
            return std::nullopt;
        member.reason = LeftOutReason(reason);
        report.left_out.append(member);
    }
    qint64 unchanged = 0;
    in >> unchanged >> report.undone_first;
    if (written < 0 || replaced < 0 || unchanged < 0)
        return std::nullopt;
    report.written = qsizetype(written);
    report.replaced = qsizetype(replaced);
    report.unchanged = qsizetype(unchanged);
    return report;
}

std::optional<ChannelMessage> read_failure(QDataStream &in)
{
    Failure failure;
    quint8 kind = 0;
    in >> kind >> failure.subject;
    if (kind > quint8(FailureKind::Unexpected))
        return std::nullopt;
    failure.kind = FailureKind(kind);
    // read_error also returns an empty optional for an unknown category, which refuses the whole
    // failure message.
    const std::optional<std::error_code> system = read_error(in);
    if (!system)
        return std::nullopt;
    failure.system = *system;
    qint32 zip = 0;
    qint32 zip_system = 0;
    in >> zip >> zip_system >> failure.technical;
    failure.zip = {zip, zip_system};
    return failure;
}

std::optional<ChannelMessage> decode(const QByteArray &frame)
{
    QDataStream in(frame);
    in.setVersion(STREAM_VERSION);
    quint8 type = 0;
    in >> type;
    // Stays empty for an unknown type byte, including the 0 left when the frame has none, so such
    // a frame is refused like a malformed body.
    std::optional<ChannelMessage> message;
    switch (MessageType(type)) {
    case MessageType::Progress:
        message = read_progress(in);
        break;
    case MessageType::Report:
        message = read_report(in);
        break;
    case MessageType::Failure:
        message = read_failure(in);
        break;
    case MessageType::Cancel:
        message = CancelRequest{};
        break;
    case MessageType::Begin:
        message = BeginCopy{};
        break;
    }
    // a message cut short, or with bytes left over, is no message
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    return message;
}

} // namespace

QByteArray encode_message(const ChannelMessage &message)
{
    // Room for the length, filled in once the content's size is known. Append mode makes the
    // stream write after it rather than over it.
    QByteArray frame(LENGTH_BYTES, '\0');
    {
        QDataStream out(&frame, QIODevice::WriteOnly | QIODevice::Append);
        out.setVersion(STREAM_VERSION);
        std::visit([&out](const auto &body) { write_body(out, body); }, message);
    }
    // The length does not count its own four bytes: a BeginCopy is the single byte 05, so its
    // frame is 00 00 00 01 05.
    qToBigEndian(quint32(frame.size() - LENGTH_BYTES), frame.data());
    return frame;
}

bool MessageReader::append(QByteArrayView bytes)
{
    if (m_refused)
        return false;
    m_buffer.append(bytes);
    // One call may bring part of a frame or several frames. After 00 00 00 01 05 00 00, one
    // message is queued and two bytes wait for the rest of their length.
    while (m_buffer.size() >= LENGTH_BYTES) {
        const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
        // Judged as soon as the length is there, so an oversized frame is not gathered first. Zero
        // is refused because even the smallest message has its type byte.
        if (length == 0 || length > MAX_MESSAGE_BYTES) {
            m_refused = true;
            break;
        }
        if (m_buffer.size() - LENGTH_BYTES < qsizetype(length))
            break;
        std::optional<ChannelMessage> message = decode(m_buffer.mid(LENGTH_BYTES, length));
        if (!message) {
            m_refused = true;
            break;
        }
        m_messages.append(std::move(*message));
        m_buffer.remove(0, LENGTH_BYTES + length);
    }
    // Messages completed before the bad frame stay queued and can still be taken; only the raw
    // bytes are dropped.
    if (m_refused)
        m_buffer.clear();
    return !m_refused;
}

QList<ChannelMessage> MessageReader::take()
{
    // Leaves an empty list behind, so each message is handed out once.
    return std::exchange(m_messages, {});
}

} // namespace qvn

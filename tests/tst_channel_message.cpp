/*
 * Checks the encoding of ChannelMessage and the MessageReader that turns bytes back into messages.
 * One test sends a sample of each message through encode_message and the reader and compares the
 * result. Another hand-builds malformed frames and expects the reader to refuse them for good. The
 * last one feeds three joined messages byte by byte, as a pipe may deliver them.
 */
#include "channel_message.h"

#include <QDataStream>
#include <QIODevice>
#include <QTest>
#include <QtEndian>

#include <type_traits>
#include <variant>

using namespace qvn;

namespace {

// Compares a Failure field by field. As a non-template it is preferred over the template below for
// two Failures, so the other message types fall through to their own operator==.
bool same_as(const Failure &a, const Failure &b)
{
    return a.kind == b.kind && a.subject == b.subject && a.system == b.system && a.zip == b.zip
        && a.technical == b.technical;
}

template <typename T>
bool same_as(const T &a, const T &b)
{
    return a == b;
}

// The index is compared first: std::get throws when the variant holds another alternative, and the
// short-circuit keeps it from being reached then.
bool same(const ChannelMessage &a, const ChannelMessage &b)
{
    return a.index() == b.index()
        && std::visit([&b](const auto &value) { return same_as(value, std::get<std::decay_t<decltype(value)>>(b)); }, a);
}

// one of each message, each kind of content
const QList<ChannelMessage> &messages()
{
    // The order matters: goes_through_whole_data names these by position. The first total, 1u <<
    // 31, is 2147483648, one more than a signed 32-bit number holds.
    static const QList<ChannelMessage> all = {
        CopyProgress{1234, 1u << 31, 7, 99, false},
        CopyProgress{5, 5, 1, 1, true},
        InstallReport{3, 2,
                      {{QStringLiteral("Lib/../x.stl"), LeftOutReason::LeadsOutside},
                       {QStringLiteral("Lib/con.stl"), LeftOutReason::WindowsName}},
                      4, true},
        Failure{FailureKind::AccessDenied, QStringLiteral("C:\\lib\\implant\\ä.stl"),
                std::error_code(5, std::system_category()), {}, QStringLiteral("Access is denied.")},
        Failure{FailureKind::Damaged, QStringLiteral("in.zip"), std::make_error_code(std::errc::io_error), {21, 0},
                QStringLiteral("Zip archive inconsistent")},
        Failure{FailureKind::Cancelled, {}, {}, {}, QStringLiteral("The install was cancelled")},
        CancelRequest{},
        BeginCopy{},
    };
    return all;
}

// A frame holding `body` as it stands, whatever it says.
QByteArray frame(const QByteArray &body)
{
    // The prefix is four bytes, big-endian, and counts the body without itself: a body of the
    // single byte 09 becomes 00 00 00 01 09.
    QByteArray framed(4, '\0');
    qToBigEndian(quint32(body.size()), framed.data());
    return framed + body;
}

// Writes raw fields for bodies encode_message would not produce. The fixed stream version keeps
// the layout of QString and the numbers the same whichever Qt runs the test.
QByteArray body(const std::function<void(QDataStream &)> &write)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    write(out);
    return bytes;
}

} // namespace

class tst_ChannelMessage : public QObject {
    Q_OBJECT

private slots:
    void goes_through_whole_data();
    void goes_through_whole();
    void refuses_what_is_no_message_data();
    void refuses_what_is_no_message();
    void reads_messages_split_and_joined();
};

void tst_ChannelMessage::goes_through_whole_data()
{
    // The column carries an index into messages(), which spares the variant from having to be a
    // meta type.
    QTest::addColumn<int>("message");

    // Needs one name per entry of messages(), in the same order, since the loop below is bounded
    // by messages() and not by this array.
    const char *const names[] = {"progress while staging",
                                 "progress while finishing",
                                 "report with left-out members",
                                 "failure with a system error",
                                 "failure with the ZIP reader's codes",
                                 "failure without a system error",
                                 "cancel",
                                 "begin"};
    for (int i = 0; i < messages().size(); ++i)
        QTest::newRow(names[i]) << i;
}

void tst_ChannelMessage::goes_through_whole()
{
    QFETCH(int, message);

    MessageReader reader;
    QVERIFY(reader.append(encode_message(messages().at(message))));
    const QList<ChannelMessage> read = reader.take();
    // Exactly one message must come out, so neither a lost message nor a spurious second one
    // passes.
    QCOMPARE(read.size(), 1);
    QVERIFY(same(read.first(), messages().at(message)));
}

void tst_ChannelMessage::refuses_what_is_no_message_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QByteArray oversized(4, '\0');
    // Just the four length bytes are sent. The reader has to refuse on the number alone instead of
    // waiting for, or making room for, a body that large.
    qToBigEndian(MAX_MESSAGE_BYTES + 1, oversized.data());
    QTest::newRow("a length over the limit, before its bytes come") << oversized;
    QTest::newRow("an empty frame") << QByteArray(4, '\0');
    QTest::newRow("an unknown type") << frame(QByteArray(1, '\x09'));
    // mid(4, 10) drops the prefix and keeps ten bytes: the type, the first 8-byte number and one
    // byte of the second. The new prefix says 10, so the frame is complete while the message in it
    // is not.
    QTest::newRow("a message cut short inside its frame") << frame(encode_message(CopyProgress{1, 2, 3, 4, false}).mid(4, 10));
    QTest::newRow("bytes left over after the message") << frame(encode_message(CancelRequest{}).mid(4) + "x");
    // Type 3 is a failure: kind, subject, error category, error code, two ZIP codes and text.
    // Everything but the kind of 200 is well formed, so the kind must be the reason for refusal.
    QTest::newRow("a failure kind out of range") << frame(body([](QDataStream &out) {
        out << quint8(3) << quint8(200) << QString() << quint8(0) << qint32(0) << qint32(0) << qint32(0) << QString();
    }));
    QTest::newRow("an error of no category") << frame(body([](QDataStream &out) {
        out << quint8(3) << quint8(0) << QString() << quint8(7) << qint32(5) << qint32(0) << qint32(0) << QString();
    }));
    QTest::newRow("a left-out reason out of range") << frame(body([](QDataStream &out) {
        out << quint8(2) << qint64(1) << qint64(0) << quint32(1) << QStringLiteral("x") << quint8(99) << qint64(0)
            << false;
    }));
    // The count claims 4294967295 members, yet just 9 bytes follow it. A reader that reserved
    // memory by the count would fail before it noticed.
    QTest::newRow("more left-out members than the frame holds") << frame(body([](QDataStream &out) {
        out << quint8(2) << qint64(1) << qint64(0) << quint32(0xffffffff) << qint64(0) << false;
    }));
    QTest::newRow("a negative file count") << frame(body([](QDataStream &out) {
        out << quint8(1) << quint64(0) << quint64(0) << qint64(-1) << qint64(0) << false;
    }));
}

void tst_ChannelMessage::refuses_what_is_no_message()
{
    QFETCH(QByteArray, bytes);

    MessageReader reader;
    QVERIFY(!reader.append(bytes));
    // A refusal is lasting: once framing is lost, the start of the next message cannot be known.
    QVERIFY(reader.refused());
    // nothing after a refusal is read, not even a good message
    QVERIFY(!reader.append(encode_message(CancelRequest{})));
    QVERIFY(reader.take().isEmpty());
}

void tst_ChannelMessage::reads_messages_split_and_joined()
{
    const QByteArray bytes = encode_message(CopyProgress{1, 10, 1, 3, false})
        + encode_message(Failure{FailureKind::DiskFull, QStringLiteral("x"), {}, {}, QStringLiteral("full")})
        + encode_message(CancelRequest{});
    MessageReader reader;
    QList<ChannelMessage> read;
    // Single bytes put a break at every possible place, inside the length prefixes too. append
    // must report success for an unfinished message, and take must hand over each message once, or
    // the final count would not be 3.
    for (const char byte : bytes) {
        QVERIFY(reader.append(QByteArrayView(&byte, 1)));
        read += reader.take();
    }
    QCOMPARE(read.size(), 3);
    QVERIFY(std::holds_alternative<CopyProgress>(read.at(0)));
    QCOMPARE(std::get<Failure>(read.at(1)).kind, FailureKind::DiskFull);
    QVERIFY(std::holds_alternative<CancelRequest>(read.at(2)));
}

QTEST_GUILESS_MAIN(tst_ChannelMessage)
#include "tst_channel_message.moc"

#include "channel_pipe_windows.h"
#include "copy_only_mode.h"

#include <QTest>

using namespace qvn;

// The elevated copy's end of the channel to its window takes nobody else:
// another program can neither speak in the window's place nor take the name.
class tst_ChannelPipe : public QObject {
    Q_OBJECT

private slots:
    void refuses_a_second_comer_data();
    void refuses_a_second_comer();
};

void tst_ChannelPipe::refuses_a_second_comer_data()
{
    QTest::addColumn<bool>("as_server");

    QTest::newRow("a second client") << false;
    QTest::newRow("a second server of the same name") << true;
}

void tst_ChannelPipe::refuses_a_second_comer()
{
    QFETCH(bool, as_server);

    const QString name = new_channel_name();
    const QString user = process_user_sid(GetCurrentProcess());
    QVERIFY(!user.isEmpty());
    const OwnedHandle server = create_channel_server(name, user);
    QVERIFY(server);
    const OwnedHandle first = open_channel_client(name);
    QVERIFY(first);

    const OwnedHandle second = as_server ? create_channel_server(name, user) : open_channel_client(name);
    QVERIFY(!second);
    // the first client still talks to the server
    QVERIFY(write_to_pipe(first.get(), "hello"));
    char got[5] = {};
    DWORD read = 0;
    OVERLAPPED overlapped{};
    const OwnedHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    overlapped.hEvent = done.get();
    if (!ReadFile(server.get(), got, sizeof got, nullptr, &overlapped))
        QCOMPARE(GetLastError(), DWORD(ERROR_IO_PENDING));
    QVERIFY(GetOverlappedResult(server.get(), &overlapped, &read, TRUE));
    QCOMPARE(QByteArray(got, int(read)), QByteArray("hello"));
}

QTEST_GUILESS_MAIN(tst_ChannelPipe)
#include "tst_channel_pipe.moc"

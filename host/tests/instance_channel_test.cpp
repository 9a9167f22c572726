// One program per user: the first start holds the lock and listens; later starts hand over.
#include <filesystem>
#include <thread>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "shell/instance_channel.h"

using vantelo::host::InstanceChannel;
namespace fs = std::filesystem;

namespace {

class InstanceChannelTest : public ::testing::Test {
protected:
    InstanceChannelTest()
    {
        fs::create_directories(m_folder);
        ::chmod(m_folder.c_str(), 0700);
    }
    ~InstanceChannelTest() override { fs::remove_all(m_folder); }

    QString folder() const { return QString::fromStdString(m_folder.string()); }

    fs::path m_folder = fs::temp_directory_path() / ("vantelo-instance-" + std::to_string(::getpid()));
};

} // namespace

TEST_F(InstanceChannelTest, TheFirstHoldsTheLockAndTheOthersHandOver)
{
    InstanceChannel first(folder());
    ASSERT_TRUE(first.becomePrimary());
    QSignalSpy arrived(&first, &InstanceChannel::handedOver);
    // A start that comes while the first runs cannot become a second primary.
    InstanceChannel second(folder());
    EXPECT_FALSE(second.becomePrimary());
    bool handed = false;
    std::thread handing([&] {
        const vantelo::host::HandOver handOver{
            QStringList{QStringLiteral("/v/talk.mp4")}, QStringLiteral("gnome-shell/Vantelo/1234-0")};
        handed = second.handOver(handOver);
    });
    QElapsedTimer waited;
    waited.start();
    while (arrived.isEmpty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    handing.join();
    EXPECT_TRUE(handed);
    ASSERT_EQ(arrived.size(), 1);
    const auto handOver = arrived[0][0].value<vantelo::host::HandOver>();
    EXPECT_EQ(handOver.files, QStringList{QStringLiteral("/v/talk.mp4")});
    EXPECT_EQ(handOver.activationToken, QStringLiteral("gnome-shell/Vantelo/1234-0"))
        << "the desktop's token comes along";
}

TEST_F(InstanceChannelTest, ASocketLeftByADeadInstance_IsTakenOver)
{
    // A socket file with nobody listening, as a killed instance leaves it, and no lock.
    {
        QLocalServer dead;
        ASSERT_TRUE(dead.listen(folder() + QStringLiteral("/com.dervalon.vantelo.instance")));
        dead.setMaxPendingConnections(0);
    }
    InstanceChannel next(folder());
    EXPECT_TRUE(next.becomePrimary());
}

TEST_F(InstanceChannelTest, AFolderOthersMayEnter_IsNoPlaceForTheChannel)
{
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    ::chmod(m_folder.c_str(), 0777);
    qputenv("XDG_RUNTIME_DIR", folder().toUtf8());
    // Qt may fall back to a folder of its own making; never to this one.
    const std::optional<QString> fallback = InstanceChannel::folderForCurrentUser();
    EXPECT_NE(fallback, folder());
    if (fallback) {
        struct stat status { };
        ASSERT_EQ(::lstat(fallback->toUtf8().constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 077, 0u) << fallback->toStdString();
    }
    ::chmod(m_folder.c_str(), 0700);
    EXPECT_EQ(InstanceChannel::folderForCurrentUser(), folder());
    qputenv("XDG_RUNTIME_DIR", saved);
}

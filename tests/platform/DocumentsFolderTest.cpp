// Measuring and clearing a documents folder: every item counts by its own size, links are never
// followed, and nothing outside the folder is touched.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "platform/device/Documents.h"
#include "support/Unremovable.h"

namespace {

using device::Documents;

// Each test gets a fresh temporary root holding the Documents folder and a sibling "outside"
// folder with a 5000-byte file that every test must leave intact; QTemporaryDir removes the root
// afterwards.
class DocumentsFolderTest : public ::testing::Test {
protected:
    QString Base() const { return root_.filePath(QStringLiteral("Documents")); }
    QString Outside() const { return root_.filePath(QStringLiteral("outside")); }

    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir().mkpath(Base()));
        ASSERT_TRUE(QDir().mkpath(Outside()));
        Write(Outside() + QStringLiteral("/keep.bin"), 5000);
    }

    static void Write(const QString& path, qint64 size) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        // The size goes through int for QByteArray, which holds for the small files written here.
        ASSERT_TRUE(file.write(QByteArray(int(size), 'x')) == size);
    }

    // The size the folder itself reports, as the file system gives it.
    static qint64 FolderSize(const QString& path) {
        struct stat status {};
        // lstat rather than stat, so a link reports its own size and not its target's, matching
        // how TotalSize must count links.
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &status), 0);
        return qint64(status.st_size);
    }

    QTemporaryDir root_;
};

TEST_F(DocumentsFolderTest, CountsFilesInSubfoldersHiddenFilesAndLinksByTheirOwnSize) {
    ASSERT_TRUE(QDir(Base()).mkpath(QStringLiteral("Photos/old")));
    Write(Base() + QStringLiteral("/a.jpg"), 1000);
    Write(Base() + QStringLiteral("/.hidden"), 300);
    Write(Base() + QStringLiteral("/Photos/old/b.jpg"), 2000);
    const QString link = Base() + QStringLiteral("/to-outside");
    ASSERT_TRUE(QFile::link(Outside(), link));

    // The three file sizes, the own sizes of the two subfolders, and the link's own size; the base
    // folder's own size is not part of the total.
    const qint64 expected = 1000 + 300 + 2000 + FolderSize(Base() + QStringLiteral("/Photos")) +
                            FolderSize(Base() + QStringLiteral("/Photos/old")) + FolderSize(link);
    EXPECT_EQ(Documents::TotalSize(Base()), expected);
    // What lies behind the link is not counted: more of it changes nothing.
    Write(Outside() + QStringLiteral("/more.bin"), 7000);
    EXPECT_EQ(Documents::TotalSize(Base()), expected);
}

TEST_F(DocumentsFolderTest, CountsASparseFileOverTwoGibibytesIn64Bits) {
    QFile file(Base() + QStringLiteral("/big.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 3 × 1073741824 + 524288 = 3221749760 bytes, well above the 2147483647 a signed 32-bit count
    // can hold.
    const qint64 size = 3LL * 1024 * 1024 * 1024 + 512 * 1024;
    if (!file.resize(size)) GTEST_SKIP() << "the file system cannot hold a sparse file this large";
    file.close();
    // The expected total is the logical size given to resize, not the blocks actually allocated.
    EXPECT_EQ(Documents::TotalSize(Base()), size);
}

TEST_F(DocumentsFolderTest, ClearingRemovesEverythingInsideKeepsTheFolderAndNeverFollowsLinks) {
    ASSERT_TRUE(QDir(Base()).mkpath(QStringLiteral("Photos/old")));
    Write(Base() + QStringLiteral("/.hidden"), 10);
    Write(Base() + QStringLiteral("/Photos/old/b.jpg"), 20);
    // A link to a folder, a link to a file outside, and a link whose target does not exist:
    // clearing must remove all three as links.
    ASSERT_TRUE(QFile::link(Outside(), Base() + QStringLiteral("/Photos/to-outside")));
    ASSERT_TRUE(QFile::link(Outside() + QStringLiteral("/keep.bin"), Base() + QStringLiteral("/file-link")));
    ASSERT_TRUE(QFile::link(Base() + QStringLiteral("/gone"), Base() + QStringLiteral("/broken-link")));

    QStringList remaining;
    EXPECT_TRUE(Documents::Clear(Base(), &remaining));
    EXPECT_TRUE(remaining.isEmpty()) << remaining.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QDir(Base()).exists());
    EXPECT_TRUE(QDir(Base()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    // The file behind the link keeps its 5000 bytes, so clearing removed the link and did not
    // follow it.
    EXPECT_EQ(QFileInfo(Outside() + QStringLiteral("/keep.bin")).size(), 5000);
    EXPECT_EQ(Documents::TotalSize(Base()), 0);
}

TEST_F(DocumentsFolderTest, RefusesABlankOrRootBase) {
    // A null, empty or blank base, and the root written three ways, are each refused by all three
    // calls.
    for (const QString& base : {QString(), QStringLiteral(""), QStringLiteral("   "), QStringLiteral("/"),
                                QStringLiteral("/./"), QStringLiteral("//")}) {
        QStringList remaining;
        EXPECT_FALSE(Documents::Clear(base, &remaining)) << base.toStdString();
        EXPECT_EQ(Documents::TotalSize(base), 0) << base.toStdString();
        EXPECT_TRUE(Documents::ListBelow(base).isEmpty()) << base.toStdString();
    }
    // A link that leads to the root is refused as well.
    const QString rootLink = root_.filePath(QStringLiteral("root-link"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), rootLink));
    // A link whose target is the root is refused too; keep.bin still existing shows that nothing
    // outside was removed.
    EXPECT_FALSE(Documents::Clear(rootLink));
    EXPECT_TRUE(QFileInfo::exists(Outside() + QStringLiteral("/keep.bin")));
}

TEST_F(DocumentsFolderTest, AnItemThatCannotBeRemovedIsReported) {
    const QString kept = Base() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkpath(kept));
    Write(kept + QStringLiteral("/a.jpg"), 10);
    Write(Base() + QStringLiteral("/b.jpg"), 10);
    QStringList remaining;
    {
        testsupport::Unremovable lock(kept + QStringLiteral("/a.jpg"));
        if (!lock.IsLocked()) GTEST_SKIP() << "no file can be made unremovable here";
        EXPECT_FALSE(Documents::Clear(Base(), &remaining));
    }
    // The locked file and the folder that could not be emptied are both reported, the folder
    // first.
    EXPECT_EQ(remaining, QStringList({kept, kept + QStringLiteral("/a.jpg")}));
    // b.jpg is gone: clearing goes on with the other items after one fails.
    EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("/b.jpg")));
}

TEST_F(DocumentsFolderTest, AnUnreadableFolderIsNotEnteredAndClearingSaysItStayed) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not hold back the superuser";
    const QString closed = Base() + QStringLiteral("/closed");
    ASSERT_TRUE(QDir().mkpath(closed));
    Write(closed + QStringLiteral("/a.jpg"), 10);
    // With only write permission the folder can be neither listed nor entered.
    ASSERT_TRUE(QFile::setPermissions(closed, QFileDevice::WriteOwner));

    // Only the closed folder's own size counts; the 10 bytes inside it cannot be reached.
    EXPECT_EQ(Documents::TotalSize(Base()), FolderSize(closed));
    EXPECT_FALSE(Documents::Clear(Base()));
    // Restored so that QTemporaryDir can remove the tree.
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DocumentsFolderTest, DeepNestingIsMeasuredAndCleared) {
    QString path = Base();
    // Forty nested "d" folders below the base.
    for (int depth = 0; depth < 40; ++depth) path += QStringLiteral("/d");
    ASSERT_TRUE(QDir().mkpath(path));
    Write(path + QStringLiteral("/deep.jpg"), 123);
    EXPECT_GE(Documents::TotalSize(Base()), 123);
    EXPECT_TRUE(Documents::Clear(Base()));
    EXPECT_TRUE(QDir(Base()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

}  // namespace

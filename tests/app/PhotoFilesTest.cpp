// Photograph files: which paths count as stored photographs, the stamping pipeline on them, and what a
// post sends over the wire.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QTest>

#include "TestService.h"
#include "app/AppTexts.h"
#include "app/LocationHelper.h"
#include "app/PhotoFiles.h"
#include "platform/device/Documents.h"
#include "platform/media/PhotoCapture.h"
#include "platform/media/PhotoStore.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "service/ServiceManager.h"
#include "support/Attachments.h"
#include "support/Pump.h"
#include "support/Replies.h"
#include "support/ScriptedCamera.h"
#include "support/Unreadable.h"

namespace {

using app::PhotoFiles;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new file in the photo directory holding `bytes`, named as a capture names it.
QString StoredFile(const QByteArray& bytes) {
    QString error;
    const QString path = media::PhotoStore::CreateFile(PhotoFiles::DirectoryName(), PhotoFiles::FileName(), &error);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << error.toStdString();
    return path;
}

TEST(PhotoFiles, OnlyAFileInsideThePhotoDirectoryIsAStoredPhotograph) {
    const QString inside = StoredFile("x");
    const QString directory = QFileInfo(inside).path();
    const QString outside = device::Documents::Path(QStringLiteral("elsewhere.jpg"));
    QFile(outside).open(QIODevice::WriteOnly);
    const QString link = directory + QStringLiteral("/link.jpg");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside, link));
    const QString linkInside = directory + QStringLiteral("/link-inside.jpg");
    QFile::remove(linkInside);
    ASSERT_TRUE(QFile::link(inside, linkInside));
    // The photo directory reached through a link to it.
    const QString linkedDirectory = device::Documents::Path(QStringLiteral("linked-photos"));
    QFile::remove(linkedDirectory);
    ASSERT_TRUE(QFile::link(directory, linkedDirectory));

    // A path that reads as inside the photo directory but, since ".." after a link leads up from the
    // link's target, names a file elsewhere: through a link made somewhere writable.
    QTemporaryDir elsewhere;
    const int depth = int(QDir::cleanPath(elsewhere.path()).count(QLatin1Char('/')));
    QString chain = elsewhere.path();
    for (int i = 0; i <= depth; ++i) chain += QStringLiteral("/d");
    ASSERT_TRUE(QDir().mkpath(chain) && QFile::link(chain, elsewhere.path() + QStringLiteral("/up")));
    const QString decoy = elsewhere.path() + directory + QStringLiteral("/decoy.jpg");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(decoy).path()));
    QFile(decoy).open(QIODevice::WriteOnly);
    const QString throughLink = elsewhere.path() + QStringLiteral("/up") + QStringLiteral("/..").repeated(depth + 1) +
                                directory + QStringLiteral("/decoy.jpg");
    ASSERT_TRUE(QFileInfo(throughLink).isFile());
    ASSERT_EQ(QFileInfo(throughLink).canonicalFilePath(), QFileInfo(decoy).canonicalFilePath());

    const QList<QPair<QString, bool>> cases = {
        {inside, true},
        {directory + QStringLiteral("/../") + PhotoFiles::DirectoryName() + QLatin1Char('/') + QFileInfo(inside).fileName(), true},
        {outside, false},
        {directory + QStringLiteral("/../elsewhere.jpg"), false},
        {throughLink, false},
        {link, false},  // a link leading out
        {linkInside, true},
        {linkedDirectory + QLatin1Char('/') + QFileInfo(inside).fileName(), true},
        {linkedDirectory + QStringLiteral("/link.jpg"), false},
        {directory, false},
        {directory + QStringLiteral("/missing.jpg"), false},
        {QStringLiteral("/etc/passwd"), false},
        {QString(), false},
        {QStringLiteral("   "), false},
    };
    for (const auto& [path, stored] : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(PhotoFiles::IsStoredPhoto(path), stored);
        EXPECT_EQ(PhotoFiles::ReadFileBytes(path).has_value(), stored);
        // A post checks its paths in one go: each the same way, whatever came before it.
        QString error;
        const auto photos = PhotoFiles::CollectPhotos({inside, path, outside, path}, &error);
        ASSERT_TRUE(photos) << error.toStdString();
        ASSERT_EQ(photos->size(), stored ? 3 : 1);
        if (stored) {
            EXPECT_EQ(photos->at(1).SlotIndex, 1);
        }
    }
    EXPECT_EQ(PhotoFiles::ReadFileBytes(inside), QByteArray("x"));
    QFile::remove(linkInside);
    QFile::remove(linkedDirectory);

    // Stamping refuses anything outside too, and leaves it as it was.
    const QByteArray jpeg = testsupport::JpegBytes(testsupport::PlainImage(QSize(300, 400)));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size());
    file.close();
    QString error;
    EXPECT_FALSE(PhotoFiles::StampPhoto(outside, &error));
    EXPECT_EQ(ReadAll(outside), jpeg);
}

TEST(PhotoFiles, SlotsAreZeroToFive) {
    for (int slot : {-1, 6, 100}) EXPECT_FALSE(PhotoFiles::IsSlot(slot)) << slot;
    for (int slot : {0, 5}) EXPECT_TRUE(PhotoFiles::IsSlot(slot)) << slot;
}

TEST(PhotoFiles, AStampedPhotographIs600By800WithTheDateAndLocationCaption) {
    app::LocationHelper::Instance().CurrentLocation().Address = QStringLiteral("No. 8 Harbour Road");
    const QString caption = PhotoFiles::Caption();
    EXPECT_TRUE(caption.endsWith(QStringLiteral("\nNo. 8 Harbour Road"))) << caption.toStdString();
    EXPECT_TRUE(caption.contains(QString::number(QDate::currentDate().year() % 100))) << caption.toStdString();

    const QString path = StoredFile(testsupport::JpegBytes(testsupport::PlainImage(QSize(1600, 1200), Qt::darkGreen)));
    QString error;
    ASSERT_TRUE(PhotoFiles::StampPhoto(path, &error)) << error.toStdString();
    const QImage image(path);
    // Kept for a look, beside the screenshots.
    QDir().mkpath(QStringLiteral(WO_TEST_OUTPUT_DIR));
    image.save(QStringLiteral(WO_TEST_OUTPUT_DIR "/stamped-photo.png"));
    EXPECT_EQ(image.size(), QSize(600, 800));
    // The caption's light box in the bottom-left corner, over a dark picture.
    EXPECT_GT(QColor(image.pixel(4, 796)).lightness(), QColor(image.pixel(596, 796)).lightness() + 40);

    // An undecodable capture is left as it was.
    const QString broken = StoredFile("not a picture");
    EXPECT_FALSE(PhotoFiles::StampPhoto(broken, &error));
    EXPECT_EQ(ReadAll(broken), QByteArray("not a picture"));
}

TEST(PhotoFiles, APickedPictureIsStampedAsACopyAndTheOriginalStaysByteForByte) {
    ui::Window window;
    window.SetRootViewController(new ui::NavigationController(new ui::ViewController));
    window.MakeKeyAndVisible();
    testsupport::ScriptedCamera camera;
    const QString original = camera.AddJpeg(QSize(1200, 900));
    const QByteArray before = ReadAll(original);

    media::PhotoCapture capture;
    std::optional<media::CaptureResult> result;
    capture.PickPhoto(PhotoFiles::DirectoryName(), PhotoFiles::FileName(), nullptr,
                      [&](const media::CaptureResult& r) { result = r; });
    ASSERT_TRUE(testsupport::WaitForFileChooser());
    testsupport::ChooseFile(original);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return result.has_value(); }, QStringLiteral("the pick")));
    ASSERT_TRUE(result->IsTaken()) << result->error.toStdString();
    QString error;
    EXPECT_FALSE(PhotoFiles::StampPhoto(original, &error)) << "the original is not a stored photograph";
    ASSERT_TRUE(PhotoFiles::StorePhoto(result->path, &error)) << error.toStdString();
    EXPECT_EQ(QImage(result->path).size(), QSize(600, 800));
    EXPECT_EQ(ReadAll(original), before);
}

TEST(PhotoFiles, APostSendsEachStoredPhotographWholeWithItsSlot) {
    const QByteArray one = testsupport::JpegBytes(testsupport::PlainImage(QSize(600, 800), Qt::red), 30);
    const QByteArray four = testsupport::JpegBytes(testsupport::PlainImage(QSize(600, 800), Qt::blue), 30);
    const QString outside = device::Documents::Path(QStringLiteral("not-a-photo.jpg"));
    QFile(outside).open(QIODevice::WriteOnly);
    const QString missing = QFileInfo(StoredFile("gone")).path() + QStringLiteral("/never-written.jpg");
    // Slots 1 and 4 hold photographs; the others are blank, outside the directory, or missing; a seventh
    // path is beyond the slots.
    const QStringList paths = {QString(), StoredFile(one), outside, missing, StoredFile(four), QStringLiteral(" "),
                               StoredFile(one)};
    QString error;
    const std::optional<QList<service::ImageAttachment>> photos = PhotoFiles::CollectPhotos(paths, &error);
    ASSERT_TRUE(photos) << error.toStdString();
    ASSERT_EQ(photos->size(), 2);

    // A photograph that is there but cannot be read is no missing one: nothing is collected, and the
    // error names the file and the reason.
    {
        testsupport::Unreadable unreadable(paths[4]);
        ASSERT_TRUE(unreadable.IsUnreadable());
        EXPECT_FALSE(PhotoFiles::CollectPhotos(paths, &error).has_value());
    }
    EXPECT_TRUE(error.startsWith(app::AppTexts::UnreadablePhotoMessage())) << error.toStdString();
    EXPECT_TRUE(error.contains(QFileInfo(paths[4]).fileName())) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("ermission"))) << error.toStdString();

    // Nor is a folder where a photograph should be, or a link there that leads to one; a link to a
    // folder elsewhere, and the photo directory itself, are none of the directory's and stay out.
    const QString directory = QFileInfo(paths[1]).path();
    const QString folder = directory + QStringLiteral("/folder.jpg");
    const QString linkToFolder = directory + QStringLiteral("/link-to-folder.jpg");
    const QString linkOut = directory + QStringLiteral("/link-out.jpg");
    const QString elsewhere = device::Documents::Path(QStringLiteral("a-folder-elsewhere"));
    ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
    QFile::remove(linkToFolder);
    QFile::remove(linkOut);
    ASSERT_TRUE(QFile::link(folder, linkToFolder) && QFile::link(elsewhere, linkOut));
    const QList<QPair<QString, bool>> entries = {{folder, true}, {linkToFolder, true}, {linkOut, false}, {directory, false}};
    for (const auto& [path, stops] : entries) {
        SCOPED_TRACE(path.toStdString());
        QStringList withEntry = paths;
        withEntry[3] = path;
        error.clear();
        const auto collected = PhotoFiles::CollectPhotos(withEntry, &error);
        EXPECT_EQ(collected.has_value(), !stops);
        if (stops) {
            EXPECT_EQ(error, app::AppTexts::UnreadablePhotoMessage() + QLatin1Char('\n') + QFileInfo(path).fileName() +
                                 QStringLiteral(": ") + app::AppTexts::NotAFileReason());
        } else if (collected) {
            EXPECT_EQ(collected->size(), 2);
        }
    }

    testservice::TestService service;
    service::ServiceManager& manager = service::ServiceManager::Instance();
    manager.ResetForTesting(service.Url());
    service.Reply(QStringLiteral("SubmitUnitRecord"), testsupport::TextReply(QStringLiteral("SubmitUnitRecord"), "KEY-1"));
    bool done = false;
    manager.SubmitUnitRecord(QStringLiteral("WO-1"), service::UnitRecord(), *photos, [&](bool, const QString&) { done = true; });
    ASSERT_TRUE(testsupport::PumpUntil([&] { return done; }, QStringLiteral("the post")));

    const QList<testservice::Request> posts = service.RequestsFor(QStringLiteral("SubmitUnitRecord"));
    ASSERT_EQ(posts.size(), 1);
    const QList<testsupport::RecordedAttachment> sent = testsupport::RequestAttachments(posts[0]);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_FALSE(sent[0].nil);
    EXPECT_EQ(sent[0].slotIndex, 1);
    EXPECT_EQ(sent[0].data, one);
    EXPECT_EQ(sent[1].slotIndex, 4);
    EXPECT_EQ(sent[1].data, four);
}

}  // namespace

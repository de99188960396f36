#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "acquisition/EntryFormLayout.h"
#include "app/PhotoFiles.h"
#include "app/RunningRequests.h"
#include "app/ScreenRoles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace app {
class UnitPhotoSlots;
}
namespace media {
class BarcodeScanner;
}

namespace acquisition {

// The form on which the technician records one installed unit of an order (its codes, materials,
// switches and photographs) and posts it. The order is shared with the screen that opened the form; the
// unit being edited is addressed by its position in the order's units (or is the form's own new record
// until it is posted), never by a pointer into the list.
class DAQMainViewController : public ui::ViewController,
                              public app::UnitEntryScreen,
                              public app::PhotoScreen,
                              public app::CompanionReceiver {
    Q_OBJECT
public:
    static constexpr int kCodeCount = 6;
    static constexpr int kMaterialCount = 6;

    explicit DAQMainViewController(QObject* parent = nullptr);
    ~DAQMainViewController() override;

    // app::UnitEntryScreen
    void SetItem(std::shared_ptr<service::ItemRecord> order, bool isNew, int index) override;
    void SetExchangeItem(std::shared_ptr<service::ItemRecord> order, int lineIndex) override;
    // app::PhotoScreen: a photograph retaken on the review.
    void SetPhoto(int slot, const QString& path) override;
    // app::CompanionReceiver: the companion's value for the unit whose indoor code is `code`.
    void LookupAndSubmit(const QString& code, const QString& value) override;

    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;
    void ViewDidLayoutSubviews() override;
    // The form keeps its view (the camera, the scanner and the review cover it mid-way).
    void DidReceiveMemoryWarning() override;

    void FillForm();
    void SaveForm();
    void NewUnit();
    void RelayoutForm();
    void PostRecord();
    void ReturnAfterPost();
    bool CanLaunchCompanionApp() const;
    void LaunchCompanionApp();

    // The unit the form edits and the order, as they are now.
    const service::UnitRecord& Unit() const;
    std::shared_ptr<service::ItemRecord> Item() const { return item_; }
    int UnitIndex() const { return unitIndex_; }
    bool IsNewUnit() const { return isNewUnit_; }
    // This form's post is under way (the back button is hidden meanwhile).
    bool IsPosting();

    // Codes that must be unique in the order, each with its number of occurrences, in the order first
    // met: every other unit's codes that are not blank (on an exchange, only units linked to a line),
    // then the form unit's codes of the sections in use. `formUnitPosition` is the form unit's place
    // in the order's units (-1 when it is not there yet): it is skipped among the others.
    using CodeList = QList<QPair<QString, int>>;
    static CodeList CollectCodes(const service::ItemRecord& order, int formUnitPosition,
                                 const service::UnitRecord& unit, bool sectionA, bool sectionB);
    enum class CodeProblem { None, Duplicate, Length };
    // The first code in list order that is there twice or has a length other than 13 (11, 13, 20, 21
    // or 22 with long codes); `code` receives it.
    static CodeProblem CheckCodes(const CodeList& codes, bool longCodes, QString* code);

    // The controls, for tests and screenshots.
    ui::ScrollView* ScrollView() const { return scrollView_; }
    ui::Button* PostButton() const { return btPost_; }
    ui::Label* HeaderLabel() const { return headerLabel_; }
    ui::View* Block(int block) const { return blocks_.at(block); }
    ui::View* RowA(int row) const { return rowsA_.at(row); }
    ui::TextField* CodeField(int index) const { return codeFields_.at(index); }
    ui::Button* ScanButton(int index) const { return scanButtons_.at(index); }
    ui::Button* PhotoButton(int slot) const { return photoButtons_.at(slot); }
    ui::TextField* MaterialField(int index) const { return materialFields_.at(index); }
    ui::Label* FirstCaptionA() const { return firstCaptionA_; }
    ui::Label* FirstCaptionB() const { return firstCaptionB_; }
    ui::Switch* PhotosSwitch() const { return photosSwitch_; }
    ui::Switch* MaterialsSwitch() const { return materialsSwitch_; }
    ui::Switch* StandardSwitch() const { return standardSwitch_; }
    ui::Switch* SecondIndoorSwitch() const { return secondIndoorSwitch_; }
    ui::Switch* SingleCodeSwitch() const { return singleCodeSwitch_; }
    ui::Switch* OptionSwitch1() const { return optionSwitch1_; }
    ui::Switch* OptionSwitch2() const { return optionSwitch2_; }
    ui::Switch* NoOuterSwitch() const { return noOuterSwitch_; }
    ui::Switch* OuterOnlySwitch() const { return outerOnlySwitch_; }

private:
    service::UnitRecord& EditedUnit();
    void ApplyProductTypeFlags();
    void ApplyMode();
    void BuildForm();
    ui::View* BuildCodeRow(ui::View* parent, const QRectF& frame, int row, int field);
    ui::Switch* BuildSwitchRow(ui::View* block, double y, const QString& text, double labelWidth);
    void WireSwitches();
    void OnSwitchChanged(ui::Switch* changed);
    EntryFormLayout::Modes CurrentModes() const;
    void ShowHeader();
    void PlacePostButtonForSmallScreen();

    // An alert whose answer comes back to this screen only while it exists. Its first button, `cancel`,
    // stays on or leaves the posted unit and declines (Escape); `goesAhead` is the button Return answers.
    void Ask(const QString& title, const QString& message, const QString& cancel, const QStringList& others,
             int goesAhead, std::function<void(int index)> handler);
    bool ValidateCodes();
    // Posting the unit as it is now, from this form or any other.
    app::Intention PostIntention() const;
    // The post button, disabled while the unit posts on a larger screen (a smaller one keeps it enabled).
    void ShowPostState();
    void SetLocked(bool locked);

    // What one post sent and where its unit goes in the order: what its answer needs, whether or not the
    // form still exists when it lands.
    struct SentPost {
        std::shared_ptr<service::ItemRecord> order;
        int position = -1;  // the unit's place in the order's units; -1 for a new unit
        int exchangeLine = -1;
        service::UnitRecord unit;  // as sent
        bool keyed = false;        // sent for a code and a key
    };
    void SendPost(app::RequestMark mark, const SentPost& post, const QList<service::ImageAttachment>& photos);
    // A post of a unit without a key whose answer did not say whether the service recorded it (`form` is
    // the form that sent it while it exists): the unit is looked up in the order. With `photos`, it was
    // looked up before being sent again, which it is when the order does not hold it.
    static void LookUpPost(QPointer<DAQMainViewController> form, const SentPost& post, app::RequestMark mark,
                           const std::optional<QList<service::ImageAttachment>>& photos = std::nullopt);
    // The silent answer: nothing was said at all.
    static void OnSilentAnswer(QPointer<DAQMainViewController> form, const SentPost& post);
    // The order holds the posted unit as `served`: the form goes on as after a success.
    void OnFoundRecorded(const SentPost& post, const service::UnitRecord& served);
    void OnPostReply(bool ok, const QString& message);
    void OnKeyedPostReply(bool ok, const QString& message, const QStringList& parts);
    // After a success: the unit keeps `key` (a null key: none), and the alert that follows says `note`.
    void OnPosted(const QString& key, const QString& note = QString(), bool learnKey = true);
    void OnKeyedPosted(const QString& code, const QString& key, const QString& note = QString());
    // A failed post: the codes back as they were before it, and the order reloaded when the message asks.
    void OnPostFailed(const QString& message);
    // A post that did not go through: the form usable again with its input.
    void Unlock();
    // After a successful post: the unit joins the order's units when it is not there yet (once), with the
    // key the service gave it (a null key: none), and its indoor code is the one the companion's value
    // belongs to.
    void KeepPostedUnit(const QString& key = QString(), const QString& code = QString(), bool learnKey = true);
    // Puts a posted unit into `order`: a new one (position -1) is appended from `posted`; a unit without a
    // server key takes `key` and `code` (a null key sets nothing), and so does the exchange line it records.
    // A unit left without a key is held (never posted again) and, with `learnKey`, its key is asked of the
    // service. Returns the unit's position.
    static int KeepInOrder(const std::shared_ptr<service::ItemRecord>& order, int position,
                           const service::UnitRecord& posted, int exchangeLine, const QString& key,
                           const QString& code, bool learnKey = true);
    static int KeepInOrder(const SentPost& post, const service::UnitRecord& served);
    // Gives the units of `order` held without a key the keys the service holds them under, where the order as the
    // service sends it names them; the exchange line `posted` was recorded for takes its key too.
    static void LearnHeldKeys(const std::shared_ptr<service::ItemRecord>& order, const service::UnitRecord& posted,
                              int exchangeLine);
    // The unit of the order as the service sent it (`served`) that is `unit`: the same codes, under a key no
    // other unit of `order` has.
    static bool IsServedAs(const service::ItemRecord& order, const service::UnitRecord& unit,
                           const service::UnitRecord& served);
    void NextUnit();
    void ReloadOrder();
    // The companion's value for the unit of server key `key`: it moves the form on only while the form
    // still shows that unit.
    void OnCompanionValueSent(bool ok, const QString& value, const QString& key);
    bool ShowsUnit(const QString& key) const;
    int TotalUnitCount() const;
    int RecordedUnitCount() const;

    std::shared_ptr<service::ItemRecord> item_;
    // The form unit's position in the order's units, or -1 while it is the form's own new record.
    int unitPosition_ = -1;
    service::UnitRecord ownUnit_;
    // The exchange line by position; -1 without one.
    int exchangeLine_ = -1;
    QString openedInnerCode_;
    bool isNewUnit_ = false;
    int unitIndex_ = 0;
    bool singleCodeMode_ = false;
    bool secondIndoorMode_ = false;
    bool photosExpanded_ = false;
    bool materialsExpanded_ = false;
    bool splitProduct_ = false;
    bool markerAProduct_ = false;
    bool longCodes_ = false;
    bool sectionAEnabled_ = false;
    bool sectionBEnabled_ = false;
    bool formFilled_ = false;
    // The codes as they were before the post in progress, written back when it fails.
    std::optional<service::UnitRecord> snapshot_;

    QPointer<ui::ScrollView> scrollView_;
    QPointer<ui::Button> btPost_;
    QPointer<ui::Label> headerLabel_;
    std::array<ui::View*, EntryFormLayout::kBlockCount> blocks_{};
    std::array<ui::View*, EntryFormLayout::kRowCount> rowsA_{};
    std::array<ui::TextField*, kCodeCount> codeFields_{};
    std::array<ui::Button*, kCodeCount> scanButtons_{};
    std::array<ui::Button*, app::PhotoFiles::kSlotCount> photoButtons_{};
    std::array<ui::TextField*, kMaterialCount> materialFields_{};
    ui::Label* firstCaptionA_ = nullptr;
    ui::Label* firstCaptionB_ = nullptr;
    ui::Switch* photosSwitch_ = nullptr;
    ui::Switch* materialsSwitch_ = nullptr;
    ui::Switch* standardSwitch_ = nullptr;
    ui::Switch* secondIndoorSwitch_ = nullptr;
    ui::Switch* singleCodeSwitch_ = nullptr;
    ui::Switch* optionSwitch1_ = nullptr;
    ui::Switch* optionSwitch2_ = nullptr;
    ui::Switch* noOuterSwitch_ = nullptr;
    ui::Switch* outerOnlySwitch_ = nullptr;
    media::BarcodeScanner* scanner_ = nullptr;
    app::UnitPhotoSlots* photoSlots_ = nullptr;
};

}  // namespace acquisition

#pragma once

#include <QPointer>
#include <QString>
#include <array>
#include <memory>
#include <optional>

#include "app/RunningRequests.h"
#include "app/ScreenRoles.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "service/PickListModel.h"
#include "service/Records.h"

namespace app {
class UnitPhotoSlots;
}
namespace media {
class BarcodeScanner;
}

namespace orders {

// A cascading code picker over one code list: a column per level, each offering the children of the row
// chosen in the column to its left. The screen shares the list model with it.
class RepairPickViewModel : public ui::PickerViewModel {
public:
    explicit RepairPickViewModel(std::shared_ptr<service::PickListModel> model);

    const std::shared_ptr<service::PickListModel>& Model() const { return model_; }

    int NumberOfComponents(ui::PickerView* picker) override;
    int RowsInComponent(ui::PickerView* picker, int component) override;
    ui::View* ViewForRow(ui::PickerView* picker, int row, int component) override;
    // The deeper columns are shown anew before their rows are read, so what the picker marks is what the
    // model holds.
    void Selected(ui::PickerView* picker, int row, int component) override;
    double RowHeightForComponent(ui::PickerView* picker, int component) override;

private:
    std::shared_ptr<service::PickListModel> model_;
};

// Records one repaired unit of a repair order: its bar codes (typed or scanned), the fault and the
// repaired item from the two code lists, the old and new unit and compressor codes, an item code, a
// remark and six photographs, sent together with SubmitUnitRecord. Opened on a shared order for a new
// unit, or on one of its recorded units by position; the screen edits a copy of the unit and writes it
// into the order only once the service has it.
class RepairViewController : public ui::ViewController,
                             public app::OrderScreen,
                             public app::UnitScreen,
                             public app::PhotoScreen {
    Q_OBJECT
public:
    explicit RepairViewController(QObject* parent = nullptr);
    ~RepairViewController() override;

    // A new unit of `order`.
    void SetItem(std::shared_ptr<service::ItemRecord> order) override;
    // The recorded unit at `unitIndex` of the order's units; a position the order does not have opens a
    // new unit instead.
    void SetItem(std::shared_ptr<service::ItemRecord> order, int unitIndex) override;
    // A photograph retaken on the review, for `slot`.
    void SetPhoto(int slot, const QString& path) override;

    void ViewDidLoad() override;
    void ViewDidAppear(bool animated) override;
    // The form is kept under the review, the scanner and the camera: a rebuilt empty form would post
    // blanks, so the view is never given up.
    void DidReceiveMemoryWarning() override;

    // Back to the order detail (the first one from the bottom); without one the screen stays.
    void BackToItem();

    // What a picker's Done writes into its field: the chosen item's name and code, or nothing when the
    // deepest column offers no item or the placeholder is chosen. A blank name two or more levels deep
    // shows the name of the item above it.
    struct Choice {
        QString text;
        QString code;
    };
    static std::optional<Choice> ChoiceOnDone(const service::PickListModel& model);
    // Selects a stored code with its ancestors and gives the text its field shows: the item's name, or
    // for a blank name below the first level, the name of the item above. Nothing when the list does
    // not hold the code.
    static std::optional<QString> SelectStoredCode(service::PickListModel& model, const QString& code);

    // The unit as the form last wrote it, the order, and whether the unit is new; for tests.
    const service::UnitRecord& Unit() const { return unit_; }
    const std::shared_ptr<service::ItemRecord>& Item() const { return item_; }
    bool IsNewUnit() const { return isNewUnit_; }

    // The controls, for tests.
    ui::ScrollView* ScrollView() const { return scrollView_; }
    ui::TextField* InnerBarcodeField() const { return textInnerBarcode_; }
    ui::TextField* OuterBarcodeField() const { return textOutterBarcode_; }
    ui::TextField* TroubleField() const { return troubleCodes_.field; }
    ui::TextField* ItemField() const { return itemCodes_.field; }
    ui::TextField* OldCodeField() const { return textOldCode_; }
    ui::TextField* NewCodeField() const { return textNewCode_; }
    ui::TextField* OldCompressorCodeField() const { return textOldCompressorCode_; }
    ui::TextField* NewCompressorCodeField() const { return textNewCompressorCode_; }
    ui::TextField* ItemCodeField() const { return textItemCode_; }
    ui::TextField* RemarkField() const { return textRemark_; }
    ui::PickerView* TroublePicker() const { return troubleCodes_.picker; }
    ui::PickerView* ItemPicker() const { return itemCodes_.picker; }
    // The Done item above a picker.
    ui::BarButtonItem* TroubleDone() const { return troubleCodes_.done; }
    ui::BarButtonItem* ItemDone() const { return itemCodes_.done; }
    ui::Button* ScanButton(int index) const { return index == 0 ? btScan1_ : btScan2_; }
    ui::Button* PhotoButton(int slot) const;
    ui::Button* PostButton() const { return btPost_; }

private:
    // A code field with its picker, Done item and the screen's own copy of its list.
    struct CodePicker {
        QPointer<ui::TextField> field;
        QPointer<ui::PickerView> picker;
        QPointer<ui::BarButtonItem> done;
        std::shared_ptr<service::PickListModel> model;
    };

    void BuildForm();
    ui::TextField* AddRow(ui::View* block, int row, const QString& caption, double fieldWidth);
    void SetupScanner();
    void LoadPickLists();
    void AttachPicker(CodePicker& picker);
    void OnPickerDone(CodePicker& picker);
    void OnCodeList(CodePicker& picker, bool ok, const QString& message,
                    const std::shared_ptr<const service::PickListModel>& list);
    void SyncPicker(CodePicker& picker);
    void WireTextDelegates();
    void FillForm();
    void CollectFields();
    QString GetPhotoPath(int slot) const;
    void SetPhotoPath(int slot, const QString& path);

    // What one save sent, where its unit goes in the order, and the codes the form had before it: what its
    // answer needs, whether or not the screen still exists when it lands.
    struct SentSave {
        std::shared_ptr<service::ItemRecord> order;
        int position = -1;  // the unit's place in the order's units; -1 for a new unit
        service::UnitRecord unit;
        service::UnitRecord snapshot;
    };
    void PostRepair();
    void SendSave(app::RequestMark mark, const SentSave& save, const QList<service::ImageAttachment>& photos);
    // A save of a unit without a key whose answer did not say whether the service recorded it (`screen`
    // is the screen that sent it while it exists): the unit is looked up in the order. With `photos`, it
    // was looked up before being sent again, which it is when the order does not hold it.
    static void LookUpSave(QPointer<RepairViewController> screen, const SentSave& save, app::RequestMark mark,
                           const std::optional<QList<service::ImageAttachment>>& photos = std::nullopt);
    // The silent answer: nothing was said at all.
    static void OnSilentAnswer(QPointer<RepairViewController> screen, const SentSave& save);
    void OnPostReply(bool ok, const QString& message, const service::UnitRecord& snapshot);
    // After a saved unit: it keeps `key` (a null key: none) and the screen returns to the order.
    void OnSaved(const QString& key);
    void Unlock(const service::UnitRecord& snapshot);
    // The codes back as they were before a save that did not go through.
    void RestoreCodes(const service::UnitRecord& snapshot);
    // Puts a saved unit into the order: appended when new (position -1), else in place, with the key the
    // service gave it when it had none (a null key: none). Returns its position, -1 when there is no order
    // or no such unit.
    static int KeepSavedUnit(service::ItemRecord* order, int position, service::UnitRecord unit, const QString& key);
    // The unit of the order as the service sent it (`served`) that is `unit`: the same codes and fields,
    // under a key no other unit of `order` has.
    static bool IsServedAs(const service::ItemRecord& order, const service::UnitRecord& unit,
                           const service::UnitRecord& served);
    void SetFormLocked(bool locked);
    // Saving the unit as it is now, from this screen or any other.
    app::Intention PostIntention() const;
    // The post button, disabled while the unit is saved on a larger screen (a smaller one keeps it enabled).
    void ShowPostState();

    std::shared_ptr<service::ItemRecord> item_;
    service::UnitRecord unit_;
    int unitIndex_ = -1;
    bool isNewUnit_ = true;
    bool formFilled_ = false;
    bool listFailureShown_ = false;

    app::UnitPhotoSlots* photoSlots_ = nullptr;
    media::BarcodeScanner* scanner_ = nullptr;
    CodePicker troubleCodes_;
    CodePicker itemCodes_;

    QPointer<ui::ScrollView> scrollView_;
    QPointer<ui::View> view1_;
    QPointer<ui::View> view2_;
    QPointer<ui::TextField> textInnerBarcode_;
    QPointer<ui::TextField> textOutterBarcode_;
    QPointer<ui::TextField> textOldCode_;
    QPointer<ui::TextField> textNewCode_;
    QPointer<ui::TextField> textOldCompressorCode_;
    QPointer<ui::TextField> textNewCompressorCode_;
    QPointer<ui::TextField> textItemCode_;
    QPointer<ui::TextField> textRemark_;
    QPointer<ui::Button> btScan1_;
    QPointer<ui::Button> btScan2_;
    QPointer<ui::Button> btPost_;
};

}  // namespace orders

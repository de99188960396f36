#pragma once

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "app/GlobalData.h"
#include "app/Intentions.h"
#include "app/ScreenRoles.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace orders {

// Maps an order's status text to the status number the action bar follows: 1 dispatched, 2 accepted or
// in progress, 3 change requested, 4 completed, 5 reopened, 6 anything else (also absent).
struct KindCodes {
    static int FromText(const QString& statusText);
};

// The detail of one work order: a read-only page of its fields in five cards, telephone buttons, the
// order's lines, and under the page the action bar whose buttons follow the order's status. The order is
// fetched again on every showing, on the refresh button and after an arrival report; each load replaces
// the shared record that the screens opened from here edit.
class ItemInstallViewController : public ui::ViewController, public app::OrderIdScreen {
    Q_OBJECT
public:
    // One field of the page: the element name it is read by and its caption.
    using Field = QPair<QString, QString>;
    struct Section {
        QString title;
        QList<Field> fields;
    };

    // The look one action button takes from the status rules.
    struct ButtonRule {
        bool shown = false;
        std::optional<bool> enabled;  // set with its matching image; unset: keeps its state
        bool matchDisabled = false;   // disabled after that, its image kept
    };
    struct ActionRules {
        ButtonRule accept, refuse, arrive, record, complete, change;
        bool matchDiffers = false;
        QString arriveTitle;    // null: unchanged
        QString completeTitle;  // null: unchanged
    };

    explicit ItemInstallViewController(QObject* parent = nullptr);

    void SetItemId(const QString& orderId) override { itemId_ = orderId; }
    QString ItemId() const { return itemId_; }
    // The order as last loaded, shared with the screens opened from here; null until the first load.
    std::shared_ptr<service::ItemRecord> Item() const { return item_; }
    int StatusCode() const { return statusCode_; }
    bool MatchDiffers() const { return matchDiffers_; }
    bool RefreshRequested() const { return refreshRequested_; }

    void ViewDidLoad() override;
    void ViewWillAppear(bool animated) override;
    void DidReceiveMemoryWarning() override;

    void LoadItem(const QString& orderId);
    void RefreshItem();
    // Lays the page out afresh for `record`.
    void ShowItem(const service::ItemRecord& record);
    // The status rules, then what the requests running on this order leave of them.
    void ApplyStatus();
    // True when the order may be completed; otherwise the alert naming the first offending unit is shown.
    // On a repair-record order it also offers that unit on the repair screen, where it can be completed.
    bool CheckUnits();
    // Back to the grouped list below (refreshed), else the pending list; false when neither is there.
    bool BackToList();
    // Whether a transition started by `sender` may go ahead; a refusal has shown its alert.
    bool ShouldPerformSegue(const QString& identifier, const QObject* sender);

    // The page and the bar, for tests.
    ui::ScrollView* Content() const { return content_; }
    ui::Label* LoadingLabel() const { return loadingLabel_; }
    ui::Button* AcceptButton() const { return btnAccept_; }
    ui::Button* RefuseButton() const { return btnRefuse_; }
    ui::Button* ArriveButton() const { return btnArrive_; }
    ui::Button* RecordButton() const { return btnRecord_; }
    ui::Button* CompleteButton() const { return btnComplete_; }
    ui::Button* ChangeButton() const { return btnChange_; }
    ui::AlertView* ArrivalAlert() const { return arrivalAlert_; }
    const QList<Section>& PageSections() const { return pageSections_; }

    // The pure rules, tested from tables.
    static QList<Section> PageDefinition();
    // Field 1's part between its two markers; the whole value when either is missing or they are reversed.
    static QString CutOut(const QString& value);
    static bool IsTelephoneField(const QString& fieldName);
    // One number, or the first two parts of at least 5 characters when there are two or more.
    static QStringList TelephoneNumbers(const QString& value);
    // The sections as shown for `record`: the last one without its blank fields.
    static QList<Section> PrunedSections(const QList<Section>& sections, const service::ItemRecord& record);
    // `matchDiffered`: an earlier load of this screen found the match codes different.
    static ActionRules StatusRules(int statusCode, const service::ItemRecord* item,
                                   const std::optional<service::UserRecord>& user, bool matchDiffered);
    // What the check before completion found: an empty message when the order may be completed, else
    // the message naming what is missing and the position of the unit it names (-1 when it names none).
    struct UnitCheck {
        QString message;
        int unitIndex = -1;
    };
    static UnitCheck CheckUnitsOf(const service::ItemRecord& item);
    // The line field names the page shows for each order line.
    static QString LineDescriptionField() { return QStringLiteral("ProductName"); }
    static QString LineCountField() { return QStringLiteral("ProductCount"); }

    static constexpr int RowPitch = 29;
    static constexpr int RowHeight = 22;

private:
    void BuildActionBar();
    void BuildPage();
    void WireActionButtons();
    void LoadPickLists();
    // Why the order is loaded: on showing the screen (a failure is told), on the refresh button (and the
    // technician told when it is up to date), or to show what an action that succeeded did (its outcome
    // was told already: a failure is shown on the page, not told again).
    enum class LoadKind { Showing, Refresh, AfterAction };
    void Load(const QString& orderId, LoadKind kind);
    void OnItemLoaded(bool ok, const QString& message, const std::optional<service::ItemRecord>& record,
                      LoadKind kind, quint64 stamp);
    ui::Label* AddPageLabel(const QRectF& frame, const QString& text, double pointSize, const QColor& color);
    void AddTelephoneButtons(const QString& value, double y);
    int AddOrderLines(const service::ItemRecord& record, int y, int& extraHeight);
    void OnPhoneButton(const QString& number);
    ui::Button* CreateActionButton(const QString& title, int index, int count);
    static void SetButtonEnabled(ui::Button* button, bool enabled);

    void OnAcceptButton();
    void OnRefuseButton();
    void OnChangeButton();
    void OnRecordButton();
    void OnArriveButton();
    void ShowArrivalConfirm();
    void OnArrivalConfirm(int index);
    void OnCompleteButton();
    void ShowCompletionConfirm();
    void OnCompletionPrompt(bool ok, const QString& message, const QString& hint, const QString& extra);
    // A coded start that succeeded: its code entry opens on the detail of that order the technician is on
    // (once loaded), whichever showing of the order started it; else the start is kept for the next "with
    // code" (the asker's, told so only while signed in).
    static void OnCompletionStarted(const app::Intention& completion, const app::GlobalData::StartedCompletion& started,
                                    bool askerSignedIn);
    // The bar as the requests on this order leave it: a decision, arrival or completion being sent, or
    // done and not yet loaded, is not offered again.
    void ApplyRunning();
    // An action on this order answered, whichever screen sent it: what that screen would do here.
    bool TakeAnswer(const app::Intention& intention, const app::Answer& answer);
    void OpenWithItem(const QString& identifier);

    QString itemId_;
    std::shared_ptr<service::ItemRecord> item_;
    int statusCode_ = 0;
    bool matchDiffers_ = false;
    bool refreshRequested_ = false;
    // A coded start landed while this showing of the order was loading: its code entry opens on the load.
    bool openStartedOnLoad_ = false;
    QList<Section> pageSections_;

    QPointer<ui::ScrollView> content_;
    QPointer<ui::Label> loadingLabel_;
    // The views of the page as last laid out; each layout replaces them all.
    QList<QPointer<ui::View>> pageViews_;
    QPointer<ui::View> actionBar_;
    QPointer<ui::Button> btnAccept_, btnRefuse_, btnArrive_, btnRecord_, btnComplete_, btnChange_;
    QPointer<ui::AlertView> arrivalAlert_;
};

}  // namespace orders

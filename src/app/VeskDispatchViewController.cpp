#include "app/VeskDispatchViewController.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <utility>

#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/GlobalData.h"
#include "app/HandOff.h"
#include "app/Intentions.h"
#include "app/RunningRequests.h"
#include "app/Navigation.h"
#include "app/LocationHelper.h"
#include "service/RememberedSignIn.h"
#include "app/StoryboardIds.h"
#include "platform/device/Bundle.h"
#include "platform/device/Screen.h"
#include "platform/device/SecureStore.h"
#include "platform/device/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Style.h"
#include "service/ServiceManager.h"
#include "service/ServiceValues.h"

namespace app {

namespace {

using Texts = AppTexts::SignIn;

// Device technicians sign in with an all-digit id. A remembered id keeps the device sign-in only when it
// is a whole one (six digits or more); while typing, any digits so far keep it, so the password field
// does not come and go under the technician's fingers. Ids of 12 characters or more always use a
// password.
const QRegularExpression kRememberedDeviceId(QStringLiteral("^[0-9]{6,}$"));
const QRegularExpression kTypedDeviceId(QStringLiteral("^[0-9]+$"));
constexpr qsizetype kDeviceIdLimit = 12;

// The technician hears once per run that the password cannot be remembered on this computer: the
// store's own reasons go to the log.
bool TellOnceThatPasswordsAreNotKept() {
    static bool told = false;
    return !std::exchange(told, true);
}

const QString kUserIcon = QStringLiteral("signin_user.png");
const QString kPasswordIcon = QStringLiteral("signin_password.png");
const QString kArrowImage = QStringLiteral("signin_arrow.png");
const QString kButtonImage = QStringLiteral("signin_button.png");
const QString kBusyButtonImage = QStringLiteral("signin_button_busy.png");

// The storyboard's two fields: the user field above the drop-down (which begins at y 156), the password
// field between it and the buttons (y 225 at the lowest).
const QRectF kUserFieldFrame(20, 112, 280, 38);
const QRectF kPasswordFieldFrame(20, 172, 280, 38);

const QRectF kIconFrame(0, 0, 22, 20);
const QRectF kRememberFrame(0, 0, 65, 25);
const QRectF kSignInFrameHigh(20, 180, 280, 26);
const QRectF kForgotFrameHigh(20, 220, 280, 26);
const QRectF kSignInFrameLow(20, 225, 280, 26);
const QRectF kForgotFrameLow(20, 265, 280, 26);
constexpr double kDropDownTop = 156;
constexpr double kDropDownRowHeight = 50;
const QRectF kDropDownFrame(20, kDropDownTop, 280, 150);

const QColor kRememberOnColor(184, 80, 0);  // orange, deep enough for its white title to read
const QColor kRememberOffColor(96, 96, 96);  // gray, deep enough for its white title to read

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// The empty text, never the absent one: what is sent and stored as "nothing" must still be present.
QString Empty() { return QStringLiteral(""); }

ui::ImageView* Icon(const QString& file) {
    auto* icon = new ui::ImageView(kIconFrame);
    icon->SetImage(device::Bundle::Image(file));
    icon->SetContentMode(ui::ImageView::ContentMode::Center);
    return icon;
}

// The sign-in screen loaded last: the main menu opens a new one when the technician leaves one while
// its sign-in runs, and the answer then belongs to the one they are on.
QPointer<VeskDispatchViewController> latestScreen;

// The screen that takes a sign-in's answer: the one that sent it while it is on the stack, else the one
// the technician is on now; none once every sign-in screen is gone.
VeskDispatchViewController* Answering(const QPointer<VeskDispatchViewController>& sender) {
    if (sender && sender->NavigationController()) return sender;
    if (latestScreen && latestScreen->NavigationController()) return latestScreen;
    return nullptr;
}

}  // namespace

// --- PopUpDataSource ---

int PopUpDataSource::RowsInSection(ui::TableView* /*tableView*/, int /*section*/) {
    return Owner ? int(Owner->userChoices_.size()) : 0;
}

ui::TableViewCell* PopUpDataSource::GetCell(ui::TableView* tableView, const ui::IndexPath& indexPath) {
    ui::TableViewCell* cell = tableView->DequeueReusableCell(VeskDispatchViewController::CellIdentifier());
    if (!cell) cell = new ui::TableViewCell(ui::TableViewCell::CellStyle::Default, VeskDispatchViewController::CellIdentifier());
    cell->TextLabel()->SetText(Owner ? Owner->userChoices_.value(indexPath.row) : QString());
    return cell;
}

void PopUpDataSource::RowSelected(ui::TableView* /*tableView*/, const ui::IndexPath& indexPath) {
    if (Owner) Owner->ChooseUser(indexPath.row);
}

// --- VeskDispatchViewController ---

VeskDispatchViewController::VeskDispatchViewController(QObject* parent) : ui::ViewController(parent) {
    SetTitle(Texts::Title());
}

VeskDispatchViewController::~VeskDispatchViewController() = default;

void VeskDispatchViewController::LoadView() {
    // What the storyboard holds: the two fields. Everything else is built in code at load.
    auto* view = new ui::View(device::Screen::MainBounds());
    tbUser_ = new ui::TextField(kUserFieldFrame, view);
    tbUser_->SetBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    tbUser_->SetPlaceholder(Texts::UserPlaceholder());
    tbUser_->SetKeyboardType(ui::TextField::KeyboardType::AsciiCapable);
    tbPassword_ = new ui::TextField(kPasswordFieldFrame, view);
    tbPassword_->SetBorderStyle(ui::TextField::BorderStyle::RoundedRect);
    tbPassword_->SetSecureTextEntry(true);
    SetRootView(view);
}

void VeskDispatchViewController::ViewDidLoad() {
    ui::ViewController::ViewDidLoad();
    QueryServiceMode();
    BuildFieldDecorations();
    BuildSignInButtons();
    ApplySignInMode();
    BuildUserDropDown();
    CommonFiles::AddBackgroundImage(RootView());
    for (ui::View* subview : RootView()->Subviews()) {
        if (auto* field = qobject_cast<ui::TextField*>(subview)) field->SetDelegate(std::make_unique<myTextDelegate>());
    }
    LocationHelper::Instance().StartUpdating();
    latestScreen = this;
    // A sign-in that ends, sent from here or from a sign-in screen left meanwhile, gives the button back.
    connect(&RunningRequests::Instance(), &RunningRequests::Changed, this, [this](const Intention& intention) {
        if (intention == Intentions::SignIn()) ShowSignInState();
    });
}

void VeskDispatchViewController::QueryServiceMode() {
    // The flags are the application's, not this screen's: they are set even when the screen is gone.
    service::ServiceManager::Instance().GetServiceMode([](bool /*ok*/, const QString& text) { OnServiceMode(text); });
}

void VeskDispatchViewController::OnServiceMode(const QString& text) {
    // A failed call brings an error text, which matches neither mode and so clears both flags.
    const QString mode = text.isNull() ? QString() : QLocale().toLower(text);
    GlobalData& data = GlobalData::Instance();
    data.SetAltPostEnabled(!text.isNull() && mode == service::ServiceModeAltPost);
    data.SetCompanionAppEnabled(!text.isNull() && mode == service::ServiceModeCompanion);
}

void VeskDispatchViewController::BuildFieldDecorations() {
    tbUser_->SetLeftView(Icon(kUserIcon));
    tbUser_->SetLeftViewMode(ui::TextField::ViewMode::Always);
    tbPassword_->SetLeftView(Icon(kPasswordIcon));
    tbPassword_->SetLeftViewMode(ui::TextField::ViewMode::Always);

    rememberButton_ = new ui::Button(ui::Button::Type::Custom, kRememberFrame);
    rememberButton_->SetBorder(ui::Style::LightGrayColor(), 1, 6);
    rememberButton_->SetFont(ui::Style::Font(13));
    rememberButton_->AddTouchUpInside([this] { OnRememberTapped(); });
    UpdateRememberButton();
    tbPassword_->SetRightView(rememberButton_);
    tbPassword_->SetRightViewMode(ui::TextField::ViewMode::Always);

    // Shown once the service has offered accounts to choose from.
    dropDownButton_ = new ui::Button(ui::Button::Type::Custom, kIconFrame);
    dropDownButton_->SetImage(device::Bundle::Image(kArrowImage), ui::Button::State::Normal);
    dropDownButton_->AddTouchUpInside([this] { OnDropDownTapped(); });
    tbUser_->SetRightView(dropDownButton_);
    tbUser_->SetRightViewMode(ui::TextField::ViewMode::Never);
}

void VeskDispatchViewController::BuildSignInButtons() {
    signInButton_ = new ui::Button(ui::Button::Type::Custom, kSignInFrameLow);
    signInButton_->SetBackgroundImage(device::Bundle::Image(kButtonImage), ui::Button::State::Normal);
    signInButton_->SetTitle(Texts::SignInTitle(), ui::Button::State::Normal);
    tbUser_->AddEditingDidBegin([this] { OnUserEditingBegan(); });
    tbUser_->AddEditingChanged([this] { OnUserTextChanged(); });
    RootView()->AddSubview(signInButton_);
    signInButton_->AddTouchUpInside([this] { OnSignInTapped(); });

    forgotPasswordButton_ = new ui::Button(ui::Button::Type::Custom, kForgotFrameLow);
    forgotPasswordButton_->SetTitle(Texts::ForgotPasswordTitle(), ui::Button::State::Normal);
    forgotPasswordButton_->SetTitleColor(Qt::black, ui::Button::State::Normal);
    RootView()->AddSubview(forgotPasswordButton_);
    forgotPasswordButton_->AddTouchUpInside([this] { OnForgotPasswordTapped(); });
}

void VeskDispatchViewController::BuildUserDropDown() {
    userChoices_.clear();
    userDropDown_ = new ui::TableView(kDropDownFrame);
    userDropDown_->RegisterCellClass(CellIdentifier());
    userDropDown_->SetRowHeight(kDropDownRowHeight);
    userDropDown_->SetBackgroundColor(Qt::white);
    userDropDown_->SetBorder(ui::Style::LightGrayColor(), 1, 0);
    source_ = std::make_shared<PopUpDataSource>(this);
    userDropDown_->SetSource(source_);
    RootView()->AddSubview(userDropDown_);
    userDropDown_->SetHidden(true);  // after adding it, which shows a view
}

void VeskDispatchViewController::ApplySignInMode() {
    if (!tbPassword_ || !signInButton_ || !forgotPasswordButton_) return;
    switch (signInMode_) {
        case 0:
            tbPassword_->SetHidden(true);
            tbPassword_->SetLeftViewMode(ui::TextField::ViewMode::Always);
            tbPassword_->SetPlaceholder(Texts::PasswordPlaceholder());
            signInButton_->SetFrame(kSignInFrameHigh);
            forgotPasswordButton_->SetFrame(kForgotFrameHigh);
            break;
        case 1:
            tbPassword_->SetHidden(false);
            // Typed hidden like every password (the field is not shown in the clear).
            tbPassword_->SetSecureTextEntry(true);
            tbPassword_->SetLeftViewMode(ui::TextField::ViewMode::Never);
            tbPassword_->SetPlaceholder(Texts::RequiredPasswordPlaceholder());
            tbPassword_->SetText(Empty());
            signInButton_->SetFrame(kSignInFrameLow);
            forgotPasswordButton_->SetFrame(kForgotFrameLow);
            break;
        case 2:
            tbPassword_->SetHidden(false);
            tbPassword_->SetSecureTextEntry(true);
            tbPassword_->SetLeftViewMode(ui::TextField::ViewMode::Always);
            tbPassword_->SetPlaceholder(Texts::PasswordPlaceholder());
            signInButton_->SetFrame(kSignInFrameLow);
            forgotPasswordButton_->SetFrame(kForgotFrameLow);
            break;
        case 3:
            tbPassword_->SetHidden(true);
            signInButton_->SetFrame(kSignInFrameHigh);
            forgotPasswordButton_->SetFrame(kForgotFrameHigh);
            break;
        default: break;
    }
}

void VeskDispatchViewController::ViewWillAppear(bool animated) {
    ui::ViewController::ViewWillAppear(animated);
    ShowSignInState();

    device::UserDefaults defaults(service::RememberedSignIn::DefaultsName());
    const QString rememberedUserId = defaults.StringForKey(service::RememberedSignIn::UserIdKey());
    const QString flag = defaults.StringForKey(service::RememberedSignIn::RememberFlagKey());
    rememberPassword_ = flag.isNull() || flag == service::RememberedSignIn::RememberOnText();
    UpdateRememberButton();

    // The secure store answers later: the password goes into the field when it comes, if the field is
    // still waiting for it.
    QString filledUserId;
    if (!rememberedUserId.isNull() && IsBlank(tbUser_->Text())) {
        tbUser_->SetText(rememberedUserId);
        filledUserId = rememberedUserId;
    }
    const int read = ++passwordRead_;
    device::SecureStore::Read(service::RememberedSignIn::SecureService(), service::RememberedSignIn::PasswordAccount(), this,
                              [this, read, filledUserId](const device::SecureStore::Result& result) {
                                  if (read != passwordRead_) return;  // a later appearance asked again
                                  if (!result.ok) {
                                      qWarning() << "could not read the remembered password:" << result.error;
                                      return;
                                  }
                                  passwordStored_ = !result.value.isEmpty();
                                  FillRememberedPassword(filledUserId, result.value);
                              });

    const QString userId = rememberedUserId.isNull() ? Empty() : rememberedUserId;
    if (userId.size() >= kDeviceIdLimit || !kRememberedDeviceId.match(userId).hasMatch()) {
        signInMode_ = 2;
        ApplySignInMode();
    }
}

void VeskDispatchViewController::FillRememberedPassword(const QString& userId, const QString& password) {
    // Only into the field it was remembered for, and never over what the technician has done meanwhile:
    // another user id, a typed password, the toggle turned off, or a password the service now demands.
    if (userId.isNull() || !tbUser_ || !tbPassword_) return;
    if (tbUser_->Text() != userId || !tbPassword_->Text().isEmpty()) return;
    if (!rememberPassword_ || signInMode_ == 1) return;
    tbPassword_->SetText(password);
}

void VeskDispatchViewController::ViewDidAppear(bool animated) {
    ui::ViewController::ViewDidAppear(animated);
    const GlobalData& data = GlobalData::Instance();
    if (data.UpdateRequired() || IsBlank(data.ReturnUrl())) return;
    tbUser_->SetText(data.HandedInUserId());
    StartDeviceSignIn();
}

void VeskDispatchViewController::DidReceiveMemoryWarning() {
    ui::ViewController::DidReceiveMemoryWarning();
    if (IsViewLoaded()) return;
    // The view went: the drop-down and every control with it.
    userDropDown_.clear();
    tbUser_.clear();
    tbPassword_.clear();
    rememberButton_.clear();
    dropDownButton_.clear();
    signInButton_.clear();
    forgotPasswordButton_.clear();
}

// --- Input ---

void VeskDispatchViewController::OnUserEditingBegan() {
    if (signInMode_ == 3 && userDropDown_) userDropDown_->SetHidden(false);
}

void VeskDispatchViewController::OnUserTextChanged() {
    if (signInMode_ == 3 || !tbUser_) return;
    const QString userId = tbUser_->Text().trimmed();
    const int mode = userId.size() < kDeviceIdLimit && kTypedDeviceId.match(userId).hasMatch() ? 0 : 2;
    if (mode == signInMode_) return;
    signInMode_ = mode;
    ApplySignInMode();
}

void VeskDispatchViewController::OnDropDownTapped() {
    if (!userChoices_.isEmpty() && userDropDown_) userDropDown_->SetHidden(false);
}

void VeskDispatchViewController::ChooseUser(int row) {
    if (tbUser_) tbUser_->SetText(userChoices_.value(row));
    if (userDropDown_) userDropDown_->SetHidden(true);
}

void VeskDispatchViewController::ShowUserChoices(const QList<service::UserRecord>& users) {
    userChoices_.clear();
    for (const service::UserRecord& user : users) userChoices_.append(user.UserId);
    if (!userDropDown_) return;
    userDropDown_->SetFrame(QRectF(20, kDropDownTop, 280, kDropDownRowHeight * userChoices_.size()));
    userDropDown_->ReloadData();
}

void VeskDispatchViewController::OnRememberTapped() {
    rememberPassword_ = !rememberPassword_;
    UpdateRememberButton();
}

void VeskDispatchViewController::UpdateRememberButton() {
    if (rememberButton_) {
        rememberButton_->SetBackgroundColor(rememberPassword_ ? kRememberOnColor : kRememberOffColor);
        rememberButton_->SetTitle(rememberPassword_ ? Texts::RememberOnTitle() : Texts::RememberOffTitle(),
                                  ui::Button::State::Normal);
        rememberButton_->SetTitleColor(rememberPassword_ ? Qt::white : Qt::black, ui::Button::State::Normal);
    }
    if (!rememberPassword_) ForgetPassword();
}

void VeskDispatchViewController::ForgetPassword() {
    if (tbPassword_) tbPassword_->SetText(Empty());
    // The technician asked for it to be forgotten: say so when the store kept it. Where no password was
    // ever remembered (or no store answers), there is nothing to remove and nothing to say.
    if (!std::exchange(passwordStored_, false)) {
        service::ServiceManager::ClearSavedPassword();
        return;
    }
    service::ServiceManager::ClearSavedPassword([](const QString&) {
        (new ui::AlertView(CommonTexts::NoticeTitle(), Texts::PasswordNotForgotten(), CommonTexts::Dismiss()))->Show();
    });
}

void VeskDispatchViewController::OnForgotPasswordTapped() {
    PushFromStoryboard(this, StoryboardIds::ValidateUser());
}

// --- Sign-in ---

void VeskDispatchViewController::OnSignInTapped() {
    if (GlobalData::Instance().UpdateRequired()) {
        ShowUpdateAlert();
        return;
    }
    StartSignIn();
}

void VeskDispatchViewController::StartSignIn() {
    tbUser_->ResignFirstResponder();
    tbPassword_->ResignFirstResponder();
    switch (signInMode_) {
        case 0: StartDeviceSignIn(); break;
        case 1: StartPasswordSignIn(); break;
        case 2: StartUserSignIn(); break;
        case 3: StartSecondStep(); break;
        default: break;
    }
}

void VeskDispatchViewController::StartDeviceSignIn() {
    const QString userId = tbUser_->Text().trimmed();
    if (userId.isEmpty()) return ShowMessage(Texts::ErrorTitle(), Texts::UserIdRequired(), CommonTexts::Ok());
    RequestMark mark = StartSending();
    if (!mark) return;
    service::ServiceManager::Instance().DeviceSignIn(userId, service::ServiceManager::GetDeviceId(), QString(),
                                                     device::Bundle::Version(), Ending(std::move(mark), ReplyHandler()));
}

void VeskDispatchViewController::StartPasswordSignIn() {
    const QString userId = tbUser_->Text().trimmed();
    const QString password = tbPassword_->Text().trimmed();
    if (userId.isEmpty() || password.isEmpty()) {
        return ShowMessage(Texts::ErrorTitle(), Texts::PasswordSignInIncomplete(), CommonTexts::Ok());
    }
    RequestMark mark = StartSending();
    if (!mark) return;
    service::ServiceManager::Instance().PasswordSignIn(userId, password, Ending(std::move(mark), ReplyHandler()));
}

void VeskDispatchViewController::StartUserSignIn() {
    const QString userId = tbUser_->Text().trimmed();
    const QString password = tbPassword_->Text().trimmed();
    if (userId.isEmpty() || password.isEmpty()) {
        return ShowMessage(Texts::ErrorTitle(), Texts::UserIdAndPasswordRequired(), CommonTexts::Ok());
    }
    RequestMark mark = StartSending();
    if (!mark) return;
    service::ServiceManager::Instance().SignIn(
        userId, password,
        Ending(std::move(mark), [sender = QPointer<VeskDispatchViewController>(this), userId, password](
                                    bool ok, const QString& message) {
            if (VeskDispatchViewController* screen = Answering(sender)) {
                return screen->OnUserSignIn(ok, message, userId, password);
            }
            if (!ok) ShowMessage(Texts::ErrorTitle(), message, CommonTexts::Ok());
        }));
}

void VeskDispatchViewController::StartSecondStep() {
    if (IsBlank(stepToken_)) return ShowMessage(Texts::ErrorTitle(), Texts::StepMissing(), CommonTexts::Ok());
    // Sent as it stands, blank too: the service decides whether it is one of the accounts it offered.
    QString chosenUserId = tbUser_->Text().trimmed();
    if (chosenUserId.isNull()) chosenUserId = Empty();
    RequestMark mark = StartSending();
    if (!mark) return;
    service::ServiceManager::Instance().DeviceSignIn(stepToken_, service::ServiceManager::GetDeviceId(), chosenUserId,
                                                     device::Bundle::Version(), Ending(std::move(mark), ReplyHandler()));
}

RequestMark VeskDispatchViewController::StartSending() {
    // The button is disabled while a sign-in runs, here or on a screen left meanwhile; the start on
    // appearance of a handed-in id sends nothing then either.
    RequestMark mark = RunningRequests::Instance().Start(Intentions::SignIn());
    ShowSignInState();
    return mark;
}

std::function<void(const service::SignInReply&)> VeskDispatchViewController::ReplyHandler() {
    return [sender = QPointer<VeskDispatchViewController>(this)](const service::SignInReply& reply) {
        if (VeskDispatchViewController* screen = Answering(sender)) return screen->OnSignInReply(reply);
        if (!reply.Success) ShowMessage(Texts::ErrorTitle(), reply.Message, CommonTexts::Dismiss());
    };
}

void VeskDispatchViewController::ShowSignInState() {
    if (RunningRequests::Instance().IsRunning(Intentions::SignIn())) {
        ShowBusy(signInMode_ != 1);
    } else {
        RestoreSignInButton();
    }
}

void VeskDispatchViewController::ShowBusy(bool withTitle) {
    if (!signInButton_) return;
    signInButton_->SetBackgroundImage(device::Bundle::Image(kBusyButtonImage), ui::Button::State::Normal);
    if (withTitle) signInButton_->SetTitle(Texts::SignInBusyTitle(), ui::Button::State::Normal);
    signInButton_->SetEnabled(false);
}

void VeskDispatchViewController::RestoreSignInButton() {
    if (!signInButton_) return;
    signInButton_->SetEnabled(true);
    signInButton_->SetBackgroundImage(device::Bundle::Image(kButtonImage), ui::Button::State::Normal);
    signInButton_->SetTitle(Texts::SignInTitle(), ui::Button::State::Normal);
}

void VeskDispatchViewController::OnSignInReply(const service::SignInReply& reply) {
    ShowSignInState();
    if (reply.Success && reply.Complete) {
        // The reply's step token is the account that signed in; no password was typed.
        SaveSignIn(reply.StepToken, Empty());
        FinishSignIn();
        return;
    }
    if (reply.Success) {
        stepToken_ = reply.StepToken;
        ShowMessage(CommonTexts::NoticeTitle(), Texts::ChooseAccount(), CommonTexts::Confirm());
        ShowUserChoices(reply.Users.value_or(QList<service::UserRecord>()));
        signInMode_ = 3;
        ApplySignInMode();
        if (tbUser_) {
            tbUser_->SetRightViewMode(ui::TextField::ViewMode::Always);
            tbUser_->SetText(Empty());
            tbUser_->SetPlaceholder(Texts::ChooseAccountPlaceholder());
        }
        return;
    }
    if (reply.UsePassword) {
        ShowMessage(Texts::PasswordRequiredTitle(), reply.Message, CommonTexts::Dismiss());
        signInMode_ = 1;
        ApplySignInMode();
        return;
    }
    ShowMessage(Texts::ErrorTitle(), reply.Message, CommonTexts::Dismiss());
}

void VeskDispatchViewController::OnUserSignIn(bool ok, const QString& message, const QString& userId,
                                              const QString& password) {
    ShowSignInState();
    if (!ok) return ShowMessage(Texts::ErrorTitle(), message, CommonTexts::Ok());
    SaveSignIn(userId, password);
    FinishSignIn();
}

void VeskDispatchViewController::SaveSignIn(const QString& userId, const QString& password) {
    device::UserDefaults defaults(service::RememberedSignIn::DefaultsName());
    defaults.SetString(service::RememberedSignIn::UserIdKey(), userId);
    defaults.SetString(service::RememberedSignIn::RememberFlagKey(),
                       rememberPassword_ ? service::RememberedSignIn::RememberOnText() : service::RememberedSignIn::RememberOffText());
    defaults.Synchronize();
    // The password goes to the secure store only. The write outlives this screen, which is popped next;
    // a password that could not be kept is said, so the technician does not count on it next time.
    const bool keepsPassword = rememberPassword_ && !password.isEmpty();
    device::SecureStore::Write(service::RememberedSignIn::SecureService(), service::RememberedSignIn::PasswordAccount(),
                               rememberPassword_ ? password : Empty(), nullptr,
                               [keepsPassword](const device::SecureStore::Result& result) {
                                   if (result.ok) return;
                                   qWarning() << "could not remember the password:" << result.error;
                                   if (keepsPassword && TellOnceThatPasswordsAreNotKept()) {
                                       (new ui::AlertView(CommonTexts::NoticeTitle(), Texts::PasswordNotKept(),
                                                          CommonTexts::Dismiss()))
                                           ->Show();
                                   }
                               });
}

void VeskDispatchViewController::FinishSignIn() {
    if (GlobalData::Instance().UpdateRequired()) {
        ShowUpdateAlert();
        return;
    }
    PopTo(this, FindFromBottom(this, StoryboardIds::MainMenu()));
}

void VeskDispatchViewController::ShowUpdateAlert() {
    // The alert outlives the screen; its button needs nothing of it.
    auto* alert = new ui::AlertView(Texts::UpdateTitle(), GlobalData::Instance().UpdateMessage(), Texts::UpdateButton());
    alert->SetClickedHandler([](int) { OpenUpdateUrl(); });
    alert->Show();
}

void VeskDispatchViewController::OpenUpdateUrl() {
    OpenAddress(GlobalData::Instance().UpdateUrl());
}

}  // namespace app

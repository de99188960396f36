#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "app/RunningRequests.h"
#include "app/ScreenRoles.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "service/Records.h"

namespace orders {

// Completes an order with the customer's satisfaction code.
class CompletItemViewController : public ui::ViewController, public app::CompletionScreen {
    Q_OBJECT
public:
    explicit CompletItemViewController(QObject* parent = nullptr);

    // Takes the order and the completion prompt's hint and button texts, and shows the hint alert at
    // once (its lead says whether the prompt carried a message). The caller pushes the screen next.
    void SetItem(std::shared_ptr<service::ItemRecord> order, const QString& hintText, const QString& buttonText,
                 bool messagePresent) override;
    // The hint alert's message.
    static QString HintMessage(const QString& hintText, bool messagePresent);

    std::shared_ptr<service::ItemRecord> Item() const { return item_; }
    QString HintText() const { return hintText_; }
    QString ButtonText() const { return buttonText_; }

    bool BackToList();
    void BackToItem();

    // The outlets, for tests; null while the view is released.
    ui::Button* btCancel() const { return btCancel_; }
    ui::Button* btPost() const { return btPost_; }
    ui::TextField* textSatisCode() const { return textSatisCode_; }

    void ViewDidLoad() override;

private:
    void OnPost();
    app::Intention Completion() const;
    void ShowSending();

    std::shared_ptr<service::ItemRecord> item_;
    QString hintText_;
    QString buttonText_;
    QPointer<ui::Button> btCancel_;
    QPointer<ui::Button> btPost_;
    QPointer<ui::TextField> textSatisCode_;
};

}  // namespace orders

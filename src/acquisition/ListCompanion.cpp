/*
 * Gives the record lists their companion button and the hand-back path: a row's button carries its
 * row number as its accessibility identifier, a tap reads it back and launches the companion, and
 * the value handed back is sent for the order's unit with that indoor code. A run-wide table keyed
 * by order and server key numbers each send for a unit and keeps the highest number whose answer
 * was stored, so answers that arrive out of order cannot put back an older value.
 */
#include "acquisition/ListCompanion.h"

#include <algorithm>
#include <cmath>

#include <QHash>

#include "acquisition/AcquisitionTexts.h"
#include "acquisition/Companion.h"
#include "app/AppTexts.h"
#include "app/CommonTexts.h"
#include "app/Navigation.h"
#include "app/Outcome.h"
#include "platform/device/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/Style.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "service/ServiceManager.h"

namespace acquisition {

namespace {

using Texts = AcquisitionTexts::RecordLists;

bool IsBlank(const QString& text) { return text.trimmed().isEmpty(); }

// The values handed back for one unit (by order and server key), counted as they are sent, and the count of
// the one whose value the unit holds.
struct HandBackCount {
    quint64 sent = 0;
    quint64 stored = 0;
};
// Shared by every list for the whole run, so sends for one unit from different screens are ordered
// against each other.
QHash<QString, HandBackCount>& HandBacks() {
    static QHash<QString, HandBackCount> counts;
    return counts;
}

}  // namespace

double ListCompanion::RowHeight(double base, const QString& title, const QString& detail, double fontSize,
                                double padding) {
    const QFont font = ui::Style::Font(fontSize);
    // Both texts are measured at 201 points wide (320 − 15 − 84 − 5 − 15), and an empty detail
    // adds nothing. Example: base 44, title and detail each 17 high, padding 8: ceil(34 + 16) = 50
    // points.
    const double needed = ui::Label::MeasureText(title, font, kRowTextWidth).height() +
                          (detail.isEmpty() ? 0 : ui::Label::MeasureText(detail, font, kRowTextWidth).height());
    return std::max(base, std::ceil(needed + 2 * padding));
}

void ListCompanion::SetCompanionAccessory(ui::TableViewCell* cell, int row, const Launch& launch) {
    // Only a ui::Button accessory is reused, and it keeps the launch it was created with; only its
    // row changes.
    auto* button = qobject_cast<ui::Button*>(cell->AccessoryView());
    if (!button) {
        button = CreateCompanionButton(launch);
        cell->SetAccessoryView(button);
    }
    button->SetAccessibilityIdentifier(QString::number(row));
}

ui::Button* ListCompanion::CreateCompanionButton(const Launch& launch) {
    auto* button = new ui::Button(ui::Button::Type::Custom, QRectF(10, 10, kButtonWidth, 60));
    button->SetTitle(AcquisitionTexts::CompanionButton(), ui::Button::State::Normal);
    button->SetFont(ui::Style::Font(14));
    button->SetTitleLines(0);
    button->SetTitleColor(Qt::white, ui::Button::State::Normal);
    button->SetBackgroundImage(device::Bundle::Image(app::AppTexts::ButtonBackgroundImage()), ui::Button::State::Normal);
    // The row is read from the identifier at tap time rather than captured here.
    button->AddTouchUpInside([button, launch] { OnCompanionTapped(button, launch); });
    return button;
}

void ListCompanion::OnCompanionTapped(const ui::Button* button, const Launch& launch) {
    const QString identifier = button->AccessibilityIdentifier();
    if (identifier.isNull()) return;
    bool parsed = false;
    const int row = identifier.toInt(&parsed);
    // An identifier that is no number shows the row-gone message; otherwise the launch's answer is
    // shown, and an empty answer means success and shows nothing.
    const QString failure = parsed ? launch(row) : Texts::RowGoneMessage();
    if (!failure.isEmpty()) app::ShowMessage(Texts::CompanionErrorTitle(), failure);
}

std::optional<int> ListCompanion::FindUnitByCode(const service::ItemRecord& order, const QString& code,
                                                 const OnList& onList) {
    // Otherwise both sides are trimmed, so " 123 " matches a unit coded "123". Units without a
    // code, or left off the list, are skipped.
    if (code.isNull()) return std::nullopt;
    const QString wanted = code.trimmed();
    for (int i = 0; i < order.Units.size(); ++i) {
        const service::UnitRecord& unit = order.Units.at(i);
        if (unit.InnerCode.isNull() || (onList && !onList(order, unit))) continue;
        if (unit.InnerCode.trimmed() == wanted) return i;
    }
    return std::nullopt;
}

std::optional<int> ListCompanion::FindUnitByServerKey(const service::ItemRecord& order, const QString& key) {
    if (IsBlank(key)) return std::nullopt;
    for (int i = 0; i < order.Units.size(); ++i) {
        if (order.Units.at(i).ServerKey == key) return i;
    }
    return std::nullopt;
}

void ListCompanion::LookupAndSubmit(ui::ViewController* screen, const std::shared_ptr<service::ItemRecord>& order,
                                    const QString& code, const QString& value, const OnList& onList,
                                    std::function<void()> changed) {
    if (!order) return;
    const std::optional<int> index = FindUnitByCode(*order, code, onList);
    if (!index) return;
    app::RequestMark mark = Companion::StartSending(order->OrderId, order->Units.at(*index), value);
    if (!mark) return;
    const QString serverKey = order->Units.at(*index).ServerKey;
    const QString unitName = order->OrderId + QLatin1Char('\n') + serverKey;
    // The first send for a unit gets 1 and the next gets 2, so a later send always has the higher
    // number.
    const quint64 handBack = ++HandBacks()[unitName].sent;
    auto reply = app::Outcome(
        screen,
        [order, serverKey, value, unitName, handBack](bool ok, const QString& message) {
            if (!ok) return app::ShowMessage(app::CommonTexts::AlertTitle(), message);
            app::ShowMessage(AcquisitionTexts::ValueSentTitle(), value);
            // A later hand-back's value, answered first, stays.
            quint64& stored = HandBacks()[unitName].stored;
            // Example: sends 1 and 2 are made, and the answer to 2 comes first and stores 2. The
            // answer to 1 then finds 1 < 2 and leaves the unit's value as it is, though its
            // message has already been shown.
            if (handBack < stored) return;
            stored = handBack;
            // The order outlives the list. Its units may have been reloaded meanwhile: the unit is
            // found again by its key.
            if (const std::optional<int> unit = FindUnitByServerKey(*order, serverKey)) {
                order->Units[*unit].ServerCode = value;
            }
        },
        [changed = std::move(changed)](bool ok, const QString&) {
            if (ok && changed) changed();
        });
    service::ServiceManager::Instance().SubmitCompanionValue(order->OrderId, serverKey, value,
                                                            app::Ending(std::move(mark), std::move(reply)));
}

}  // namespace acquisition

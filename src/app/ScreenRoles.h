#pragma once

#include <QString>
#include <memory>

namespace service {
struct ItemRecord;
}

namespace app {

// The hand-overs between screens of different folders. A screen plays a role by implementing its
// interface; another screen finds it on the navigation stack (Navigation.h) or creates it from the
// storyboard, and never includes its class.

// Opened on an order by its id (the order detail).
class OrderIdScreen {
public:
    virtual ~OrderIdScreen() = default;
    virtual void SetItemId(const QString& orderId) = 0;
};

// Opened on a loaded order, which it shares with the screen that opened it.
class OrderScreen {
public:
    virtual ~OrderScreen() = default;
    virtual void SetItem(std::shared_ptr<service::ItemRecord> order) = 0;
};

// A menu or list that shows one of the order lists; 1: new orders, 2 and 4: the two grouped lists.
class ListModeScreen {
public:
    virtual ~ListModeScreen() = default;
    virtual void SetListMode(int mode) = 0;
};

// An order list below an acting screen: drops the order an action succeeded on.
class ListRefreshScreen {
public:
    virtual ~ListRefreshScreen() = default;
    virtual void RefreshList(const QString& orderId) = 0;
};

// The attendance screen, opened with the menu's two attendance flags.
class SignStateScreen {
public:
    virtual ~SignStateScreen() = default;
    virtual void SetSignState(bool checkedOut, bool checkedIn) = 0;
};

// The main menu, told by the attendance screen that a check-in (true) or check-out (false) succeeded.
class SignFlagScreen {
public:
    virtual ~SignFlagScreen() = default;
    virtual void SetSignFlag(bool checkedIn) = 0;
};

// A screen with photo slots that takes a photograph retaken on the review.
class PhotoScreen {
public:
    virtual ~PhotoScreen() = default;
    virtual void SetPhoto(int slot, const QString& path) = 0;
};

// The photo review, opened on a slot's stored photograph.
class PhotoReviewScreen {
public:
    virtual ~PhotoReviewScreen() = default;
    virtual void SetReviewedPhoto(int slot, const QString& imagePath) = 0;
};

// A screen that opened the companion application and takes the value it hands back: it finds its unit by
// `code` and sends `value` to the service.
class CompanionReceiver {
public:
    virtual ~CompanionReceiver() = default;
    virtual void LookupAndSubmit(const QString& code, const QString& value) = 0;
};

// The completion screen, opened on a loaded order with what the service's completion prompt said: its
// hint, the text for its send button, and whether the prompt carried a message.
class CompletionScreen {
public:
    virtual ~CompletionScreen() = default;
    virtual void SetItem(std::shared_ptr<service::ItemRecord> order, const QString& hint, const QString& buttonText,
                         bool messagePresent) = 0;
};

// The data-acquisition entry form, opened on a shared order. `SetItem`: the unit at `index` of the
// order's units (an existing one when `isNew` is false; with `isNew`, `index` is the number of the unit
// to record next and a new unit is made when there is none at that position). `SetExchangeItem`: the
// order's line at `lineIndex`, an exchange line, with the unit linked to it. Positions, never pointers.
class UnitEntryScreen {
public:
    virtual ~UnitEntryScreen() = default;
    virtual void SetItem(std::shared_ptr<service::ItemRecord> order, bool isNew, int index) = 0;
    virtual void SetExchangeItem(std::shared_ptr<service::ItemRecord> order, int lineIndex) = 0;
};

// A screen opened on one recorded unit of a shared order, addressed by its position in the order's units.
class UnitScreen {
public:
    virtual ~UnitScreen() = default;
    virtual void SetItem(std::shared_ptr<service::ItemRecord> order, int unitIndex) = 0;
};

}  // namespace app

#pragma once

#include <QLatin1String>

namespace service {

// Values the work-order service sends that the client compares with fixed texts. They are data, not
// user texts: never translated, and they must stay equal to what the service sends (the local test
// service repeats them in its templates on purpose, so that a change on one side shows up in tests).

// Order types: exact equality with ItemRecord.OrderType.
inline constexpr QLatin1String OrderTypeA{"Installation"};
inline constexpr QLatin1String OrderTypeB{"Express installation"};
inline constexpr QLatin1String OrderTypeExchange{"Exchange"};
inline constexpr QLatin1String OrderTypeRepair{"Repair"};
inline constexpr QLatin1String OrderTypeRepairRecord{"Repair record"};

// Product markers: case-sensitive substrings of ItemRecord.ProductType. A: units with a possible second
// indoor unit; B: split units (indoor and outdoor); C: products whose bar codes are long.
inline constexpr QLatin1String ProductMarkerA{"Multi-split"};
inline constexpr QLatin1String ProductMarkerB{"Split-type"};
inline constexpr QLatin1String ProductMarkerC{"Commercial"};

// Line kinds: OrderLine.LineKind, what an order line asks of the technician. A line whose kind contains
// LineKindA (a unit to install; on an exchange, in place of an old one) may offer the companion
// application (LineKindTall does); B (the old unit taken back) and C (the old unit scrapped) record only
// the old unit's codes; LineKindExcluded needs no unit. The entry form shows an exchange line's kind in
// its title and after the confirm text on its post button ("Confirm Installation"), the exchange list as
// the line's status.
inline constexpr QLatin1String LineKindA{"Installation"};
inline constexpr QLatin1String LineKindB{"Return"};
inline constexpr QLatin1String LineKindC{"Disposal"};
inline constexpr QLatin1String LineKindExcluded{"Not needed"};
inline constexpr QLatin1String LineKindTall{"Group Installation"};

// Unit states: UnitRecord.UnitStatus, written by the data-acquisition form on every save.
inline constexpr QLatin1String UnitStatusDefault{"Indoor and outdoor"};
inline constexpr QLatin1String UnitStatusNoOuter{"Indoor only"};
inline constexpr QLatin1String UnitStatusOuterOnly{"Outdoor only"};

// The characters allowed in a typed bar code (62).
inline constexpr QLatin1String AllowedCodeChars{"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"};

// Order status texts (ItemRecord.StatusText), in the order the status mapping tests them:
// 1 waiting to be accepted; 2 and 3 being worked on; 4 waiting for the dispatcher after a change request;
// 5 completed; 6 reopened, worked on again. Any other text has no actions.
inline constexpr QLatin1String StatusText1{"Dispatched"};
inline constexpr QLatin1String StatusText2{"Accepted"};
inline constexpr QLatin1String StatusText3{"In progress"};
inline constexpr QLatin1String StatusText4{"Change requested"};
inline constexpr QLatin1String StatusText5{"Completed"};
inline constexpr QLatin1String StatusText6{"Reopened"};

// A work-summary message containing this (case-sensitive) means the sign-in is no longer valid.
inline constexpr QLatin1String SignInExpiredMarker{"Session expired"};

// The service mode (GetServiceMode), compared after lower-casing: the first turns on the keyed unit
// submission, the second the companion application.
inline constexpr QLatin1String ServiceModeAltPost{"keyed-post"};
inline constexpr QLatin1String ServiceModeCompanion{"companion"};

// A failure message of a unit submission that contains this (case-sensitive) says the client's copy of
// the order's units is out of date: the entry form loads the order again.
inline constexpr QLatin1String ReloadMarker{"Reload the order"};

// A unit's ServerCode of this value asks for the companion application to be run on the unit again.
inline constexpr QLatin1String RelaunchCode{"RELAUNCH"};

}  // namespace service

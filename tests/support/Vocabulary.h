#pragma once
// Everything a screen test uses, in one include: the harness, touches and typing, alerts, the requests
// sent, scripted replies and the scenario overlay, settings, pumping the loop and screenshots.

#include "support/Alerts.h"
#include "support/AppHarness.h"
#include "support/Pump.h"
#include "support/Replies.h"
#include "support/Requests.h"
#include "support/ScenarioOverlay.h"
#include "support/Screenshot.h"
#include "support/Settings.h"
#include "support/Touch.h"

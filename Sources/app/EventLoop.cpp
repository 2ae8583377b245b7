/*
 * Runs the event loop: each event from WaitNextEvent goes to dispatch, which sends mouse, key,
 * update, activate and Apple events to the handlers here or in the plot and console code. OS
 * events carry suspend/resume, mouse movement, the wheel and other mouse buttons. cursorRgn is
 * passed to WaitNextEvent so that leaving it brings a mouse-moved event and the cursor is chosen
 * again. The Quit and Open Documents Apple event handlers are installed here as well.
 */
#include "EventLoop.h"

#include "Analyses.h"
#include "Console.h"
#include "Cursors.h"
#include "Documents.h"
#include "FileCommands.h"
#include "MenuCommands.h"
#include "PlotData.h"
#include "PlotInteraction.h"
#include "PlotWindows.h"
#include "Settings.h"
#include "WindowHelpers.h"


namespace {
// Kept in a variable so the Quit handler's UPP lives as long as the program.
AEEventHandlerUPP doQuitAppEventUPP = nullptr;
constexpr char kEscape = 27;

void dispatch(const EventRecord& event) {
    // OS events are taken out before the switch and go to DoOSEvent.
    if (event.what == osEvt) {
        DoOSEvent(event);
        return;
    }
    switch (event.what) {
    case mouseDown: mouseDownEvent(event); break;
    case keyDown:
    case autoKey: {
        // The character code is the message's low byte and the key code the byte above it.
        char ch = static_cast<char>(event.message & charCodeMask);
        short keyCode = static_cast<short>((event.message & keyCodeMask) >> 8);
        // Escape takes back a zoom armed from the menu; the key still goes on as before.
        if (ch == kEscape) disarmZoom(event.where);
        if (event.modifiers & cmdKey) {
            // The items' enabled states follow the front plot, as when a menu opens.
            updateMenus();
            // MenuKey turns the character into the menu and item that doCommand runs, or zero when
            // none matches.
            doCommand(MenuKey(static_cast<unsigned char>(ch)));
        } else if (!(output && FrontWindow() == output && scrollOutputKey(keyCode)))
            keyDownEvent(ch);
        break;
    }
    case updateEvt: {
        WindowRef window = reinterpret_cast<WindowRef>(event.message);
        // BeginUpdate limits drawing to the update region and clears it at EndUpdate, so no second
        // update comes for the same area.
        BeginUpdate(window);
        if (window == output)
            upDateText();
        else
            upDatePlot(window);
        EndUpdate(window);
        break;
    }
    case activateEvt:
        MaintainCursor(event.where);
        if (reinterpret_cast<WindowRef>(event.message) == output)
            activateOutput(static_cast<unsigned char>(event.modifiers & activeFlag));
        break;
    case kHighLevelEvent: AEProcessAppleEvent(&event); break;
    default: break;
    }
}

} // namespace

bool handleNextEvent() {
    // TEIdle blinks the caret, only when the console is in front.
    if (output && FrontWindow() == output) TEIdle(hTE);
    EventRecord event;
    // A sleep of 0 returns at once; false means a null event, with nothing dispatched.
    if (!WaitNextEvent(everyEvent, &event, 0, cursorRgn)) return false;
    dispatch(event);
    return true;
}

void eventLoop() {
    for (;;) handleNextEvent();
}

void DoOSEvent(EventRecord event) {
    // The kind of OS event sits in the message's high byte.
    switch ((event.message >> 24) & 0xFF) {
    case suspendResumeMessage:
        activateOutput((event.message & resumeFlag) != 0);
        break;
    case mouseMovedMessage: MaintainCursor(event.where); break;
    case mouseWheelMessage: wheelEvent(event); break;
    case otherMouseDownMessage: otherMouseDownEvent(event); break;
    default: break;
    }
}

void wheelEvent(EventRecord event) {
    constexpr long kLinesPerNotch = 3;
    WindowRef window = nullptr;
    short part = FindWindow(event.where, &window);
    // The low 16 bits give the notch count with its sign: 2 notches scroll the console 3 × 2 = 6
    // lines.
    short notches = static_cast<short>(event.message & 0xFFFF);
    const bool sideways = (event.message & mouseWheelHorizontal) != 0;
    if (window && window == output) {
        // The console scrolls up and down only.
        if (!sideways) scrollOutputBy(kLinesPerNotch * notches);
        return;
    }
    // A plot under the mouse zooms or moves, whether it is in front or not, as the
    // console scrolls wherever it is.
    PlotData* plot = part == inContent ? GetPlotData(window) : nullptr;
    if (!plot) return;
    // A sideways wheel or Shift pans the plot; otherwise the plot zooms about the mouse point.
    if (sideways || (event.modifiers & shiftKey))
        wheelPan(*plot, notches);
    else
        wheelZoom(*plot, event.where, notches);
}

void otherMouseDownEvent(EventRecord event) {
    // Only button 3, from the message's low byte, is handled; it pans a front plot.
    if ((event.message & 0xFF) != 3) return;
    WindowRef window = nullptr;
    if (FindWindow(event.where, &window) != inContent || !isPlot(window)) return;
    // As with a click, a plot behind only comes to the front.
    if (window != FrontWindow())
        show(window);
    else
        panFrame(event.where);
}

void mouseDownEvent(EventRecord event) {
    WindowRef window = nullptr;
    short part = FindWindow(event.where, &window);
    switch (part) {
    case inMenuBar:
        // MenuSelect brings the marks up to date itself (see connectSubsystems).
        doCommand(MenuSelect(event.where));
        break;
    case inContent:
        if (window != FrontWindow()) {
            show(window);
        } else if (isPlot(window) && gScaleOn != 0) {
            dragCoordinates(static_cast<int>(gScaleOn));
            gScaleOn = 0;
        } else if (isPlot(window)) {
            getInitialPoint(event.where);
        } else if (window == output) {
            doScroll(event);
        }
        break;
    case inDrag:
        DragWindow(window, event.where, nullptr);
        // After a move the plot's GL context is told its new place.
        if (PlotData* plot = GetPlotData(window)) aglUpdateContext(plot->context());
        break;
    case inGrow: growTheWindow(window, event.where); break;
    case inGoAway:
        if (TrackGoAway(window, event.where)) {
            // The window is hidden first; only plot windows are disposed, and any other window
            // such as the console is just hidden.
            HideWindow(window);
            if (isPlot(window)) disposePlot(window);
        }
        break;
    case inZoomIn:
    case inZoomOut: zoomTheWindow(window, event.where, part); break;
    default: break;
    }
}

void keyDownEvent(char ch) {
    PlotData* plot = GetPlotData();
    if (!plot) return;
    // The signed cast keeps characters above 127 from matching any case below.
    switch (static_cast<signed char>(ch)) {
    // 28 and 29 call setParameter(int) with -1 and +1; 30 and 31 call setParameter(double) with
    // +gDelta and -gDelta.
    case 28: plot->map()->setParameter(-1); break;
    case 29: plot->map()->setParameter(1); break;
    case 30: plot->map()->setParameter(gDelta); break;
    case 31: plot->map()->setParameter(-gDelta); break;
    case 32:
        // Space marks the plot drawable, then takes one cobweb step only in a cobweb plot.
        plot->setDrawable();
        if (plot->getPlotType() == cobwebPlot) iterate(*plot->map(), plot->window());
        break;
    case 'R':
    case 'r': plot->setStdScale(); break;
    default: break;
    }
}

OSErr doHasGotRequiredParams(const AppleEvent* event) {
    DescType returnedType;
    Size actualSize;
    OSErr err = AEGetAttributePtr(event, keyMissedKeywordAttr, typeWildCard, &returnedType,
                                  nullptr, 0, &actualSize);
    // No missed-keyword attribute means every required parameter was read; if it is present, one
    // was missed.
    if (err == errAEDescNotFound) return noErr;
    if (err == noErr) return errAEParamMissed;
    return err;
}

OSErr doQuitAppEvent(const AppleEvent* event, AppleEvent*, long) {
    OSErr err = doHasGotRequiredParams(event);
    if (err != noErr) return err;
    // The user kept the changed plots: the event is answered, the program goes on.
    if (!plotsMayGo()) return noErr;
    // ExitToShell does not return, so the handler gives no answer in this case.
    ExitToShell();
}

void doInstallAEHandlers() {
    // The Quit handler's UPP is kept in doQuitAppEventUPP; the Open Documents UPP is made in the
    // call and not stored.
    doQuitAppEventUPP = NewAEEventHandlerUPP(doQuitAppEvent);
    AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, doQuitAppEventUPP, 0, false);
    AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, NewAEEventHandlerUPP(doOpenDocumentEvent), 0, false);
}

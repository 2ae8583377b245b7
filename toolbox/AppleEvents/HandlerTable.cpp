/*
 * Registers Apple event handler routines and dispatches events to them. A routine is a heap object
 * wrapping one of two function-pointer kinds; every routine made here is kept in a set, and each
 * entry point tests membership in that set before touching a pointer. Installed handlers live in
 * an application table and a system table keyed by event class and ID; dispatch searches the
 * application table, wildcards included, before the system table, then builds a reply descriptor
 * and invokes the handler. AEProcessAppleEvent rebuilds an Apple event from an event record by
 * reversing the packing that makeAppleEventRecord performs, and for open-documents events it
 * attaches a path taken from the queue kept beside the event queue.
 */
#include "AppleEvents/AppleEventData.h"

#include <map>
#include <new>
#include <unordered_set>
#include <utility>

// makeRoutine sets exactly one of the two pointers, and InvokeAEEventHandlerUPP calls whichever
// one is set.
struct OpaqueAEEventHandlerProcPtr {
    AEEventHandlerProcPtr proc = nullptr;
    AEEventHandlerConstProcPtr constProc = nullptr;
};

namespace {

// The refcon is stored with the handler and handed back to it on each call.
struct Installed {
    AEEventHandlerUPP handler;
    long refcon;
};

using Key = std::pair<AEEventClass, AEEventID>;
using Table = std::map<Key, Installed>;

// The routines set is the test for validity: DisposeAEEventHandlerUPP strips a routine from both
// tables before deleting it, so neither table is left holding a deleted routine.
struct Handlers {
    Table application;
    Table system;
    std::unordered_set<AEEventHandlerUPP> routines;

    Table& table(Boolean isSysHandler) { return isSysHandler ? system : application; }
};

// Never destroyed, like the routines the program keeps for its whole run.
Handlers& handlers() {
    // Built on the heap and never freed, so the tables are still there for calls made while other
    // static objects are torn down at exit.
    static Handlers* h = new Handlers;
    return *h;
}

// Null is rejected before the lookup; pointers not made here or already disposed are not in the
// set.
bool isRoutine(AEEventHandlerUPP upp) { return upp && handlers().routines.count(upp); }

AEEventHandlerUPP makeRoutine(AEEventHandlerProcPtr proc, AEEventHandlerConstProcPtr constProc) {
    // A routine with no function to call is refused rather than stored.
    if (!proc && !constProc) return nullptr;
    // With nothrow new, allocation failure comes back as null instead of an exception.
    auto* upp = new (std::nothrow) OpaqueAEEventHandlerProcPtr;
    if (!upp) return nullptr;
    upp->proc = proc;
    upp->constProc = constProc;
    // Inserting into the set can throw bad_alloc; the wrapper is deleted so it does not leak, and
    // the caller sees null.
    try {
        handlers().routines.insert(upp);
    } catch (...) {
        delete upp;
        return nullptr;
    }
    return upp;
}

// Exact pair first, then the class with any ID, any class with the ID, and any event.
const Installed* find(const Table& table, AEEventClass eventClass, AEEventID eventID) {
    // Example: with handlers for (C, typeWildCard) and (typeWildCard, ID) both installed, an event
    // (C, ID) reaches the first one.
    const Key keys[] = {{eventClass, eventID},
                        {eventClass, typeWildCard},
                        {typeWildCard, eventID},
                        {typeWildCard, typeWildCard}};
    for (const Key& key : keys) {
        auto it = table.find(key);
        if (it != table.end()) return &it->second;
    }
    return nullptr;
}

} // namespace

AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr userRoutine) {
    return makeRoutine(userRoutine, nullptr);
}

AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerConstProcPtr userRoutine) {
    return makeRoutine(nullptr, userRoutine);
}

void DisposeAEEventHandlerUPP(AEEventHandlerUPP userUPP) {
    // Unknown or already-disposed pointers are ignored, so disposing twice does nothing the second
    // time.
    if (!isRoutine(userUPP)) return;
    for (Table* table : {&handlers().application, &handlers().system}) {
        // erase returns the following iterator, which keeps the loop valid while entries are
        // removed.
        for (auto it = table->begin(); it != table->end();)
            it = it->second.handler == userUPP ? table->erase(it) : std::next(it);
    }
    handlers().routines.erase(userUPP);
    delete userUPP;
}

OSErr InvokeAEEventHandlerUPP(const AppleEvent* theAppleEvent, AppleEvent* reply,
                              long handlerRefcon, AEEventHandlerUPP userUPP) {
    // Only routines made by NewAEEventHandlerUPP and not yet disposed are called; anything else
    // gives paramErr.
    if (!isRoutine(userUPP)) return paramErr;
    if (userUPP->constProc) return userUPP->constProc(theAppleEvent, reply, handlerRefcon);
    // The program's handlers take the event without const; they only read it.
    return userUPP->proc(const_cast<AppleEvent*>(theAppleEvent), reply, handlerRefcon);
}

OSErr AEInstallEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID,
                            AEEventHandlerUPP handler, long handlerRefcon, Boolean isSysHandler) {
    if (!isRoutine(handler)) return paramErr;
    try {
        // Assigning through operator[] replaces any handler already installed for the exact pair,
        // so each table holds one handler per pair; the map allocation can throw, which is
        // reported as memFullErr.
        handlers().table(isSysHandler)[{theAEEventClass, theAEEventID}] = {handler, handlerRefcon};
    } catch (...) {
        return memFullErr;
    }
    return noErr;
}

OSErr AERemoveEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID,
                           AEEventHandlerUPP handler, Boolean isSysHandler) {
    Table& table = handlers().table(isSysHandler);
    // Removal matches the exact pair only; wildcard entries are removed only by naming the
    // wildcard pair itself.
    auto it = table.find({theAEEventClass, theAEEventID});
    // A null routine removes whatever is installed for the pair.
    if (it == table.end() || (handler && it->second.handler != handler))
        return errAEHandlerNotFound;
    table.erase(it);
    return noErr;
}

OSErr AEGetEventHandler(AEEventClass theAEEventClass, AEEventID theAEEventID,
                        AEEventHandlerUPP* handler, long* handlerRefcon, Boolean isSysHandler) {
    const Table& table = handlers().table(isSysHandler);
    // Exact pair only, with no wildcard fallback; null out-pointers are skipped.
    auto it = table.find({theAEEventClass, theAEEventID});
    if (it == table.end()) return errAEHandlerNotFound;
    if (handler) *handler = it->second.handler;
    if (handlerRefcon) *handlerRefcon = it->second.refcon;
    return noErr;
}

namespace tb {

EventRecord makeAppleEventRecord(AEEventClass eventClass, AEEventID eventID) {
    EventRecord event{};
    event.what = kHighLevelEvent;
    event.message = eventClass;
    // The 32-bit ID is split across the two 16-bit halves of where: high half into v, low half
    // into h. Example: 0x12345678 gives v = 0x1234 and h = 0x5678; casting through UInt16 keeps
    // the bit pattern.
    event.where.v = SInt16(UInt16(eventID >> 16));
    event.where.h = SInt16(UInt16(eventID & 0xFFFF));
    return event;
}

OSErr dispatchAppleEvent(const AppleEvent* theAppleEvent) {
    const OpaqueAEDataStorageType* record = tb::appleevents::recordOf(theAppleEvent);
    // A null record means the pointer is not a descriptor this code built.
    if (!record) return errAENotAEDesc;
    const Installed* installed = find(handlers().application, record->eventClass, record->eventID);
    // The application table is searched with all four keys first, so even an application wildcard
    // handler wins over an exact system handler.
    if (!installed) installed = find(handlers().system, record->eventClass, record->eventID);
    if (!installed) return errAEEventNotHandled;

    AppleEvent reply;
    // The reply carries the event's return and transaction IDs; it is disposed right after the
    // call, so anything a handler puts into it goes no further than this function.
    OSErr err = AECreateAppleEvent(kCoreEventClass, kAEAnswer, nullptr, record->returnID,
                                   record->transactionID, &reply);
    if (err != noErr) return err;
    // Copied first: a handler may replace or remove itself while it runs.
    Installed call = *installed;
    err = InvokeAEEventHandlerUPP(theAppleEvent, &reply, call.refcon, call.handler);
    AEDisposeDesc(&reply);
    return err;
}

} // namespace tb

OSErr AEProcessAppleEvent(const EventRecord* theEventRecord) {
    // A null record gives paramErr and any event kind other than high-level gives
    // errAENotAppleEvent, before anything is allocated.
    if (!theEventRecord) return paramErr;
    if (theEventRecord->what != kHighLevelEvent) return errAENotAppleEvent;
    // Reverses the split done by makeAppleEventRecord: v supplies the high 16 bits and h the low
    // 16.
    AEEventID eventID = (AEEventID(UInt16(theEventRecord->where.v)) << 16) |
                        AEEventID(UInt16(theEventRecord->where.h));
    AppleEvent event;
    OSErr err = AECreateAppleEvent(theEventRecord->message, eventID, nullptr,
                                   kAutoGenerateReturnID, kAnyTransactionID, &event);
    if (err != noErr) return err;
    if (theEventRecord->message == kCoreEventClass && eventID == kAEOpenDocuments) {
        // An event record has no room for the document: it waits in the queue beside it.
        std::string path = tb::takeDocumentToOpen();
        AEPutParamPtr(&event, keyDirectObject, typeChar, path.data(), static_cast<Size>(path.size()));
    }
    err = tb::dispatchAppleEvent(&event);
    // The event is disposed whatever dispatch returned.
    AEDisposeDesc(&event);
    return err;
}

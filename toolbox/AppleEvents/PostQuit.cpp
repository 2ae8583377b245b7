// Kept apart so that code which never posts events need not link the event queue.
#include "tb/AppleEvents.h"

#include <deque>
#include <string>

namespace {
std::deque<std::string>& documentsToOpen() {
    static std::deque<std::string> queue;
    return queue;
}
} // namespace

void tb::postQuitApplicationEvent() {
    tb::postEvent(tb::makeAppleEventRecord(kCoreEventClass, kAEQuitApplication));
}

void tb::postOpenDocumentEvent(const std::string& utf8Path) {
    documentsToOpen().push_back(utf8Path);
    tb::postEvent(tb::makeAppleEventRecord(kCoreEventClass, kAEOpenDocuments));
}

std::string tb::takeDocumentToOpen() {
    if (documentsToOpen().empty()) return std::string();
    std::string path = std::move(documentsToOpen().front());
    documentsToOpen().pop_front();
    return path;
}

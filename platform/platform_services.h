#pragma once

namespace qelt {

class Clipboard;
class Connectivity;
class DeepLinks;
class FilePicker;
class PrintService;
class ScreenPrivacy;
class SecureStore;
class SessionEvents;
class UrlLauncher;

// The platform services the host builds and hands to the app's entry. The host owns
// them and keeps them alive until the app has ended.
struct PlatformServices {
    SecureStore *secureStore = nullptr;
    FilePicker *filePicker = nullptr;
    PrintService *printService = nullptr;
    UrlLauncher *urlLauncher = nullptr;
    Clipboard *clipboard = nullptr;
    Connectivity *connectivity = nullptr;
    DeepLinks *deepLinks = nullptr;
    ScreenPrivacy *screenPrivacy = nullptr;
    // The session locking and the system going to sleep (the app lock follows them).
    SessionEvents *sessionEvents = nullptr;
};

} // namespace qelt

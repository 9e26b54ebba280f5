// The start of Qt's platform (the connection to the display), told in one line when it fails: Qt
// would write a page about its plugins ending in "Reinstalling the application may fix this
// problem", which is never the cause when the display itself cannot be reached.
#pragma once

// From here until StartedOnThePlatform(), what Qt's platform layer says is held back; should the
// platform fail, the program ends with status 1 and one line naming what Qt could not reach.
void HoldPlatformMessagesUntilStarted();

// The platform is up: what was held back goes out as Qt would have written it, and Qt's messages
// go out unheld from now on.
void StartedOnThePlatform();

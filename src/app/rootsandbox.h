#pragma once

// The web engine of the link pages will not start its sandbox for the root user, and its
// refusal ends the whole program a while after start. Run as root (effectiveUserId 0), the
// program turns the sandbox off (QTWEBENGINE_DISABLE_SANDBOX=1) so that it keeps running; for
// any other user it leaves the sandbox as it is. Must run before the application object exists.
void turnOffWebEngineSandboxForRoot(unsigned int effectiveUserId);

// The guide in a browser page: runs on the web display until a failure or a break ends it,
// with the key prompt and the ending on the page's canvas, and tells the page the exit status
// so that it can start the guide again. A page has no standard streams, data folders or
// signals to look after, so nothing else of the native program's ending applies.

#include "app/run_guide.h"
#include "platform/web/web_host.h"
#include "platform/web/web_platform.h"

int main() {
  const auto platform = rivuk::openWebPlatform();
  const int status = rivuk::runGuide(*platform);
  rivuk_web_ended(status);
  return status;
}

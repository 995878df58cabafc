#pragma once

// The widget that shows a web page of the network: Qt's web engine where the build has it,
// else the page's address as a link to the web browser (util/pageaddressview.h).
#ifdef VELMORA_WEB_ENGINE
class QWebEngineView;
using WebView = QWebEngineView;
#else
class PageAddressView;
using WebView = PageAddressView;
#endif

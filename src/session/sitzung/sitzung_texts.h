#pragma once
// Every text the session shows the user: the start screen's status lines, the waiting display,
// the reasons in the end text and the restart question. Windows-1252 goes out at the edges; here
// the texts are UTF-8 and word for word what the user has always seen.

#include <string_view>

namespace kx::session::sitzung::texts {

// Start-screen status while the caller probes and takes a server.
inline constexpr std::string_view kProbing = "Teste Verbindung ";
inline constexpr std::string_view kProbeConnected = "Teste Verbindung 1...";
inline constexpr std::string_view kServerTaken = "Teste Verbindung 2...";
// Start-screen status while the listener takes the peer's call (1 TCP, 2 HTTP).
inline constexpr std::string_view kTestAnsweredTcp = "empfange Verbindung 1";
inline constexpr std::string_view kTestAnsweredHttp = "empfange Verbindung 2";
inline constexpr std::string_view kUsingTcp = "verwende Verbindung 1";
inline constexpr std::string_view kUsingHttp = "verwende Verbindung 2";
inline constexpr std::string_view kConnected = "Verbunden ...";
// The waiting display names the peer so when gsnr is set, else the session number.
inline constexpr std::string_view kWaitingPeer = "Kunde";

// Reasons in the end text; each follows a line break, the codes follow their text.
inline constexpr std::string_view kPeerRefused = "\r\nGegenstelle verweigert die Verbindung";
inline constexpr std::string_view kPeerErrorCode = "\r\nFehler bei Kunde: ";
inline constexpr std::string_view kConnectionLost = "\r\nVerbindung wurde unterbrochen";
inline constexpr std::string_view kErrorCode = "\r\nFehlercode: ";
// The whole end text when no server could be reached.
inline constexpr std::string_view kUnusableSystem =
    "Das Programm kann in Ihrer Systemumgebung nicht betrieben werden. \r\nBitte teilen Sie dies "
    "Ihrem Berater mit, er wird eine L\xC3\xB6sung f\xC3\xBCr das Problem suchen.\r\nTCP:  "
    "\r\nHTTP: ";

// The question before the participant's computer restarts (rarf bit 2).
inline constexpr std::string_view kRestartQuestion =
    "Wenn der Teilnehmer dem Neustart zustimmt, wird die Sitzung sofort beendet und nach dem "
    "Neustart wieder aufgebaut.\r\nWollen Sie fortfahren?";
inline constexpr std::string_view kRestartCaption = "Teilnehmer-Computer neu starten";

}  // namespace kx::session::sitzung::texts

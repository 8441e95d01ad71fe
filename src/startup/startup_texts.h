#pragma once
// Every text the start-up shows the user: the start checks' messages and questions and the
// explanation of a held consultant program at a session's end. The texts are UTF-8 and word for
// word what the user has always seen; their line breaks ("\r\n" or a lone "\r") are part of them.

#include <string>
#include <string_view>

namespace kx::startup::texts {

// The socket layer could not be set up; code is the system's error number.
inline std::string SocketSetupFailed(int code) {
  return "Das Programm kann auf diesem Computer nicht betrieben werden, da der\r\nbenötigte "
         "Socketmechanismus nicht korrekt initialisiert werden kann.\r\nFehlercode: " +
         std::to_string(code);
}

// The question whether to leave offline mode; title is the program's title (setting titl).
inline std::string LeaveOfflineMode(const std::string& title) {
  return "Ihr Internet-Explorer befindet sich im Offlinebetrieb. In diesem Zustand kann " + title +
         " nicht betrieben werden.\rSoll der Offlinebetrieb jetzt beendet werden?";
}

inline constexpr std::string_view kNoInternet =
    "Ihr Computer ist nicht mit dem Internet verbunden.\rBitte stellen Sie eine "
    "Internetverbindung her und starten Sie dann Kavalonix erneut.";
inline constexpr std::string_view kNoProxy = "Es konnte kein HTTP-Proxy erreicht werden.";

// Shown instead of the end reason when the peer holds the consultant program
// (EndCode::kConsultantHeld, end_code.h).
inline constexpr std::string_view kConsultantProgramHeld =
    "Der Beraterprogramm wurde angehalten.\r\nSie können zurzeit keine Verbindung zu "
    "diesem Host-Computer aufbauen.";

}  // namespace kx::startup::texts

/*
 * Builds each ServerError the mediation service refuses with: an error name the client matches on,
 * and a German message shown to the user unchanged. Messages that mention a number put it in
 * through IntToStr, and names and keys go in between single quotes. Role numbers become role
 * names. Some refusals share one error name and differ only in their message, as TryLater and Busy
 * do.
 */
#include "mediation_server/refusals.h"

#include <string>

#include "foundation/int_text.h"

namespace kx::mediation_server::refusal {
namespace {

using foundation::IntToStr;

// A role without a name here appears as its number: role 5 shows as "5".
std::string RoleName(int role) {
  switch (role) {
    case 0:
      return "Admin";
    case 1:
      return "Profilmanager";
    case 2:
      return "Sitzungsplaner";
    case 3:
      return "Berater";
    case 10:
      return "Sitzungskoordinator";
    default:
      return IntToStr(role);
  }
}

// The text goes in unchanged between single quotes: Quoted("Team") gives 'Team'.
std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

ServerError NotSignedIn() {
  return {"ENichtAngemeldetException", "Bitte melden Sie sich zuerst am Kavalonix-Server an."};
}

// The role name goes into the message in double quotes.
ServerError MissingRole(int role) {
  return {"EKeineBerechtigungException",
          "Ihnen fehlt die Berechtigung für diese Aktion (Rolle \"" + RoleName(role) + "\")."};
}

ServerError ForeignSessionNumber(std::int32_t number) {
  return {"EFremdeSitzungException",
          "Die Sitzungsnummer " + IntToStr(number) + " gehört nicht zu Ihrer Anmeldung."};
}

ServerError UnknownContract(std::int32_t number) {
  return {"EUnbekannterVertragException",
          "Der Vertrag " + IntToStr(number) + " ist diesem Kavalonix-Server nicht bekannt."};
}

// Only type 1 gets the message about the password alone; every other type, not only 2, gets the
// combined answer.
ServerError WrongCredentials(std::int32_t auth_type) {
  // Type 2 does not tell whether the user ID or the password was wrong, so the answer does
  // not reveal which user IDs exist.
  if (auth_type == 1) return {std::string(kWrongPassword), "Das Passwort ist falsch."};
  return {std::string(kWrongUserId), "Benutzerkennung oder Passwort ist falsch."};
}

ServerError SignInNotAllowed() {
  return {"EAnmeldeartException",
          "Diese Art der Anmeldung ist für Ihren Vertrag nicht freigegeben."};
}

ServerError NotAMember() {
  return {"EKeinBenutzerException", "Ihr Benutzerkonto ist für diesen Vertrag nicht freigegeben."};
}

ServerError SessionNotOpen(std::int32_t number) {
  return {"ESitzungNichtEroeffnetException",
          "Die Sitzung " + IntToStr(number) +
              " wurde noch nicht eröffnet. Bitte versuchen Sie es später erneut."};
}

ServerError TryLater(std::chrono::milliseconds wait) {
  // Rounds up to whole seconds, with at least one. 1 ms gives 1, 1000 ms gives 1 and 1001 ms gives
  // 2, while zero or negative waits give 1.
  const auto seconds = std::max<std::int64_t>(1, (wait.count() + 999) / 1000);
  // The singular wording is used only for exactly one second.
  const std::string span = seconds == 1 ? "einer Sekunde" : IntToStr(seconds) + " Sekunden";
  return {"ESpaeterVersuchenException",
          "Zu viele Fehlversuche. Bitte versuchen Sie es in " + span + " erneut."};
}

// Shares TryLater's error name, so only the message tells an overloaded server from too many
// failed attempts.
ServerError Busy() {
  return {"ESpaeterVersuchenException",
          "Der Server ist ausgelastet. Bitte versuchen Sie es in einer Sekunde erneut."};
}

// The number is written in decimal, as in the other number refusals.
ServerError NumberTaken(std::int32_t number) {
  return {"ESitzungsnummerVergebenException",
          "Die Sitzungsnummer " + IntToStr(number) + " ist bereits vergeben."};
}

ServerError NoUserManagement() {
  return {"EKeineBenutzerverwaltungException",
          "Für die Anmeldeart Ihres Vertrags gibt es keine Benutzerverwaltung."};
}

ServerError UserExists(std::string_view name) {
  return {"EBenutzerExistiertException",
          "Der Benutzername " + Quoted(name) + " existiert bereits."};
}

ServerError UnknownUser(std::string_view name) {
  return {"EUnbekannterBenutzerException", "Der Benutzer " + Quoted(name) + " ist nicht bekannt."};
}

ServerError LastAdministrator() {
  return {"ELetzterAdministratorException",
          "Der letzte Administrator kann weder gelöscht werden noch die Rolle \"Admin\" "
          "verlieren."};
}

ServerError DeletingOneself() {
  return {"EEigenerBenutzerException",
          "Sie können den Benutzer, mit dem Sie angemeldet sind, nicht löschen."};
}

ServerError ProtectedGroup() {
  return {"EGeschuetzteGruppeException",
          "Die Gruppen \"Alle\" und \"Alle externen Benutzer\" können nicht entfernt werden."};
}

ServerError ProfileExists(std::string_view name) {
  return {"EProfilExistiertException", "Der Profilname " + Quoted(name) + " existiert bereits."};
}

ServerError UnknownProfile(std::string_view key) {
  return {"EUnbekanntesProfilException", "Das Profil " + Quoted(key) + " ist nicht bekannt."};
}

ServerError UnknownPlannedSession(std::int32_t number) {
  return {"EUnbekannterTerminException", "Der Termin " + IntToStr(number) + " ist nicht bekannt."};
}

}  // namespace kx::mediation_server::refusal

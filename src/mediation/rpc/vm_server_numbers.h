/*
 * Holds the numbers that name what a remote call does and what each of its numbered texts carries.
 * A command number fills the command field of a request record, and a parameter or result number
 * is the key of a text in the request's parameters or the answer's results. Client and server
 * compare these values exactly, so both must be built from the same table. The values are 32-bit
 * to match the record fields they are written into.
 */
#pragma once
// The command and parameter numbers of the mediation server's operations. A parameter or result
// number has the same meaning in every operation that uses it. Shared by the client's proxy and
// the server, so that both sides speak from one table.

#include <cstdint>

namespace kx::mediation::vms {

// ---- Commands ----
inline constexpr std::int32_t kPing = 15;
// The two state commands take neighbouring numbers, 16 for on and 17 for off.
inline constexpr std::int32_t kSetStateOn = 16;
inline constexpr std::int32_t kSetStateOff = 17;
// Command numbers leave gaps, such as 18 to 20 and 22, and no gap value is defined here.
inline constexpr std::int32_t kRegisterAtCommServer = 21;
// The planned-session commands are 23 to insert, 24 to update and 29 to delete.
inline constexpr std::int32_t kInsertPlannedSession = 23;
inline constexpr std::int32_t kUpdatePlannedSession = 24;
inline constexpr std::int32_t kDeletePlannedSession = 29;
// The authorization, session, profile and user commands lie in the range 400 to 445, also with
// gaps.
inline constexpr std::int32_t kGetAuthorizationType = 400;
inline constexpr std::int32_t kAuthorize = 402;
inline constexpr std::int32_t kGetStartOptions = 403;
inline constexpr std::int32_t kPrepareSession = 405;
inline constexpr std::int32_t kSendLocalData = 406;
inline constexpr std::int32_t kReceiveRemoteData = 407;
inline constexpr std::int32_t kStartSession = 408;
// Profiles follow the insert, update, delete pattern with 425 to 427, as users do with 442 to 444.
inline constexpr std::int32_t kInsertProfile = 425;
inline constexpr std::int32_t kUpdateProfile = 426;
inline constexpr std::int32_t kDeleteProfile = 427;
inline constexpr std::int32_t kEndSession = 431;
inline constexpr std::int32_t kChangeNameAndPassword = 439;
inline constexpr std::int32_t kInsertUser = 442;
inline constexpr std::int32_t kUpdateUser = 443;
inline constexpr std::int32_t kDeleteUser = 444;
inline constexpr std::int32_t kGetUsers = 445;

// ---- Parameters and results ----
inline constexpr std::int32_t kExternalIp = 101;
inline constexpr std::int32_t kContractNumber = 102;
inline constexpr std::int32_t kUserName = 105;
inline constexpr std::int32_t kConfiguration = 106;
inline constexpr std::int32_t kCurrentSessionNumber = 107;
inline constexpr std::int32_t kMessage = 109;
inline constexpr std::int32_t kSessionNumber = 110;
inline constexpr std::int32_t kSessionPassword = 111;
inline constexpr std::int32_t kProgramVersion = 113;
inline constexpr std::int32_t kLanguage = 114;
inline constexpr std::int32_t kSideNumber = 116;
inline constexpr std::int32_t kDisplayName = 117;
inline constexpr std::int32_t kPingInterval = 119;
inline constexpr std::int32_t kNextPingInterval = 120;
inline constexpr std::int32_t kParticipantInfo = 121;
inline constexpr std::int32_t kPlannedSessions = 122;
inline constexpr std::int32_t kPlannedSession = 123;
inline constexpr std::int32_t kPlannedSessionNumber = 124;
inline constexpr std::int32_t kEist = 126;
inline constexpr std::int32_t kEisi = 128;
inline constexpr std::int32_t kRegistrationRole = 201;
// These ping values are named only by their numbers, as is kPingValue754 further down.
inline constexpr std::int32_t kPingValue306 = 306;
inline constexpr std::int32_t kPingValue307 = 307;
inline constexpr std::int32_t kAuthorizationType = 410;
inline constexpr std::int32_t kAuthorizationData = 411;
inline constexpr std::int32_t kAuthorizationArgument = 412;
inline constexpr std::int32_t kOptionValues = 416;
inline constexpr std::int32_t kAuthorizationResult = 417;
inline constexpr std::int32_t kLocalIp = 418;
inline constexpr std::int32_t kSecondText = 422;
inline constexpr std::int32_t kProfileNumber = 429;
inline constexpr std::int32_t kProfile = 430;
inline constexpr std::int32_t kConnectionData = 433;
inline constexpr std::int32_t kTicket = 438;
inline constexpr std::int32_t kConnectionRole = 440;
inline constexpr std::int32_t kConnectionProtocol = 441;
inline constexpr std::int32_t kUserData = 446;
inline constexpr std::int32_t kUsers = 447;
inline constexpr std::int32_t kAuthorizationMethods = 448;
inline constexpr std::int32_t kParticipantAuthorization = 449;
inline constexpr std::int32_t kProfiles = 450;
inline constexpr std::int32_t kServerMessage = 532;
inline constexpr std::int32_t kStartOptions = 650;
// 754 is declared before 750 and 752; only the value counts, not where it stands in the list.
inline constexpr std::int32_t kPingValue754 = 754;
inline constexpr std::int32_t kComputerAlias = 750;
inline constexpr std::int32_t kComputerName = 752;
inline constexpr std::int32_t kTerminalServerActions = 760;
inline constexpr std::int32_t kWindowsVersion = 770;
inline constexpr std::int32_t kDomain = 772;
inline constexpr std::int32_t kDomainFlag = 773;
inline constexpr std::int32_t kUserFilter = 776;
inline constexpr std::int32_t kRecordingPath = 778;
inline constexpr std::int32_t kKomm = 779;
inline constexpr std::int32_t kComm = 780;

}  // namespace kx::mediation::vms

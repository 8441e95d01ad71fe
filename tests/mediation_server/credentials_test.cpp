// Stored credentials and the throttle that slows guessing.
#include <gtest/gtest.h>

#include <thread>

#include "foundation/mime_base64.h"
#include "mediation/rpc/password_digest.h"
#include "mediation_server/failure_throttle.h"
#include "mediation_server/password_digest.h"
#include "mediation_server/password_hasher.h"
#include "mediation_server/rpc_server.h"
#include "mediation_server/session_password_memo.h"
#include "platform/system_random.h"
#include "platform/testing/fake_clock.h"

namespace kx::mediation_server {
namespace {

using namespace std::chrono_literals;
using foundation::MimeBase64Alphabet;

TEST(PasswordHasher, RecordsAreSaltedAndVerifyOnlyTheSameBytes) {
  // Hash salts each record: the same digest gives two different records, and both verify. A record
  // starts with the scheme and the iteration count.
  platform::SystemRandom random;
  const PasswordHasher hasher(random, 1000);
  const std::string first = hasher.Hash("digest");
  const std::string second = hasher.Hash("digest");
  EXPECT_NE(first, second);
  EXPECT_TRUE(first.starts_with("pbkdf2-sha256$1000$"));
  EXPECT_TRUE(hasher.Verify("digest", first));
  EXPECT_TRUE(hasher.Verify("digest", second));
  // Verify needs the same bytes: "Digest" and the empty string fail.
  EXPECT_FALSE(hasher.Verify("Digest", first));
  EXPECT_FALSE(hasher.Verify("", first));
  // A record made with another count still verifies: the count travels in the record.
  EXPECT_TRUE(PasswordHasher(random, 10).Verify("digest", first));
}

TEST(PasswordHasher, MalformedRecordsNeverMatch) {
  platform::SystemRandom random;
  const PasswordHasher hasher(random, 10);
  const std::string good = hasher.Hash("x");
  // With count 10 the record starts "pbkdf2-sha256$10$". Searching from index 15 skips the '$' at
  // 13 and finds the one at 16, so salt_and_hash starts with '$'. The cases then swap in counts 0,
  // 99999999 and -1, a scheme name of "md5", a shortened hash, a trailing '$' and a '!' at index
  // 20 inside the salt.
  const std::string salt_and_hash = good.substr(good.find('$', 15));
  for (const std::string& record :
       {std::string(), std::string("x"), "md5" + good.substr(13), "pbkdf2-sha256$0" + salt_and_hash,
        "pbkdf2-sha256$99999999" + salt_and_hash, "pbkdf2-sha256$-1" + salt_and_hash,
        good.substr(0, good.size() - 4), good + "$", good.substr(0, 20) + "!" + good.substr(21)}) {
    EXPECT_FALSE(hasher.Verify("x", record)) << record;
  }
}

TEST(PasswordHasher, RefusesADerivationBeyondItsLimitAtOnceInsteadOfQueueing) {
  platform::SystemRandom random;
  // This hasher uses a million iterations and allows one derivation at a time. The loop waits
  // until Running() shows the slow Hash is under way.
  const PasswordHasher hasher(random, 1000000, 1);
  const std::string record = PasswordHasher(random, 10).Hash("digest");
  std::thread slow([&] { hasher.Hash("digest"); });
  while (hasher.Running() == 0) std::this_thread::yield();
  try {
    // Verify throws ServerError with ESpaeterVersuchenException at once instead of waiting. The
    // record was made at 10 iterations, so it would be quick if it ran.
    hasher.Verify("digest", record);
    ADD_FAILURE() << "a second derivation ran beside the first";
  } catch (const ServerError& e) {
    EXPECT_EQ(e.name(), "ESpaeterVersuchenException");
  }
  slow.join();
  EXPECT_TRUE(PasswordHasher(random, 10, 1).Verify("digest", record));
}

TEST(SessionPasswordMemo, KnowsAPasswordOnlyUnderTheRecordItWasGivenWith) {
  platform::SystemRandom random;
  // Holds entries for two sessions. Check gives nullopt when it has no entry for that session and
  // record, and otherwise true or false for the password.
  SessionPasswordMemo memo(random, 2);
  EXPECT_EQ(memo.Check(1, "record-a", "sesam"), std::nullopt);
  memo.Remember(1, "record-a", "sesam");
  EXPECT_EQ(memo.Check(1, "record-a", "sesam"), true);
  EXPECT_EQ(memo.Check(1, "record-a", "Sesam"), false);
  // A changed password has a new record: the old entry says nothing about it.
  EXPECT_EQ(memo.Check(1, "record-b", "sesam"), std::nullopt);
  // Bounded: the oldest session goes first.
  memo.Remember(2, "record-c", "x");
  // Remembering a third session drops session 1.
  memo.Remember(3, "record-d", "y");
  EXPECT_EQ(memo.Check(1, "record-a", "sesam"), std::nullopt);
  EXPECT_EQ(memo.Check(3, "record-d", "y"), true);
}

TEST(PasswordDigest, TheServiceTakesTheDigestInEitherAlphabet) {
  // A password whose digest needs one of the two digits the alphabets write differently.
  std::string sent;
  // Tries numbered passwords until the sent digest contains '(' or ')'.
  for (int i = 0; sent.find_first_of("()") == std::string::npos; ++i) {
    sent = mediation::PasswordDigest("Grüße" + std::to_string(i));
  }
  const auto digest = DecodePasswordDigest(sent);
  ASSERT_TRUE(digest);
  // The digest is 32 bytes. Its MIME encoding differs from what was sent, yet it decodes to the
  // same bytes.
  EXPECT_EQ(digest->size(), 32u);
  const std::string mime = foundation::MimeBase64Encode(*digest, MimeBase64Alphabet::kMime);
  EXPECT_NE(mime, sent);
  EXPECT_EQ(DecodePasswordDigest(mime), digest);
  for (const std::string& text :
       {std::string(), std::string(44, '!'), sent.substr(4),
        foundation::MimeBase64Encode("kurz", MimeBase64Alphabet::kMime)}) {
    // Refused inputs are the empty string, 44 '!' characters, a digest with its first four
    // characters cut off, and valid MIME Base64 of only four bytes.
    EXPECT_FALSE(DecodePasswordDigest(text)) << text;
  }
}

TEST(FailureThrottle, DelaysDoubleAfterTheFreeFailuresUpToTheLimit) {
  testing::FakeClock clock;
  // The first three failures are free. Then the wait starts at 1s and doubles up to 5s: 1000,
  // 2000, 4000 and then 5000 ms instead of 8000.
  FailureThrottle throttle(clock, {3, 1s, 5s, 1h, 100});
  std::vector<std::int64_t> waits;
  for (int i = 0; i < 7; ++i) {
    throttle.RecordFailure({"k"});
    waits.push_back(throttle.WaitFor({"k"}).count());
  }
  EXPECT_EQ(waits, (std::vector<std::int64_t>{0, 0, 0, 1000, 2000, 4000, 5000}));
  clock.Advance(3s);
  // After 3 seconds the 5s wait has 2s left. With several keys the longest wait counts, and
  // "other" has none.
  EXPECT_EQ(throttle.WaitFor({"other", "k"}), 2s);
  throttle.RecordSuccess({"k"});
  EXPECT_EQ(throttle.WaitFor({"k"}), 0ms);
}

TEST(FailureThrottle, OldFailuresAreForgottenAndTheTableStaysBounded) {
  testing::FakeClock clock;
  // No failures are free, so two failures give 2 × 10s = 20s. Failures are forgotten after an
  // hour, and the table keeps two keys.
  FailureThrottle throttle(clock, {0, 10s, 1min, 1h, 2});
  throttle.RecordFailure({"a"});
  throttle.RecordFailure({"a"});
  EXPECT_EQ(throttle.WaitFor({"a"}), 20s);
  clock.Advance(1h + 1s);
  throttle.RecordFailure({"a"});
  EXPECT_EQ(throttle.WaitFor({"a"}), 10s);  // counted from one again
  clock.Advance(1s);
  throttle.RecordFailure({"b"});
  clock.Advance(1s);
  throttle.RecordFailure({"c"});  // the table is full: "a", which failed longest ago, goes
  EXPECT_EQ(throttle.WaitFor({"a"}), 0ms);
  // "b" failed 1 second before "c", so 9 of its 10 seconds remain.
  EXPECT_EQ(throttle.WaitFor({"b"}), 9s);
  EXPECT_EQ(throttle.WaitFor({"c"}), 10s);
}

}  // namespace
}  // namespace kx::mediation_server

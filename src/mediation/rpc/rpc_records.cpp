/*
 * Packs call records into bytes and back. A request carries its random, two check words derived
 * from the random and the session key and number, the counter, the command and numbered
 * parameters. An answer carries the random, the key check word and numbered results. Both start
 * with their total length, and each decoder reads fields in the order its encoder writes them. A
 * decoder rejects a record whose length, check words or trailing bytes do not match.
 */
#include "mediation/rpc/rpc_records.h"

#include <stdexcept>

#include "foundation/byte_stream.h"
#include "foundation/parse_errors.h"
#include "foundation/win1252.h"
#include "mediation/rpc/call_texts.h"

namespace kx::mediation {
namespace {

using foundation::ByteCursor;
using foundation::tByteStream;
using foundation::TIntStringMap;

// The first four bytes of the key, converted to Windows-1252, form a little-endian word; e.g.
// "ABCD..." gives 0x44434241. Fewer than four bytes leave the high bytes zero.
std::int32_t KeyWord(std::string_view session_key) {
  const std::string bytes = foundation::Utf8ToWin1252(session_key.substr(0, 4));
  std::uint32_t word = 0;
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
    word |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
  }
  return static_cast<std::int32_t>(word);
}

// The sum is taken as uint32 so overflow wraps modulo 2^32; e.g. 0x7FFFFFFF + 1 gives -2147483648.
std::int32_t WrappingAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The record: its total length, then the body.
std::string WithLength(const tByteStream& body) {
  tByteStream record;
  // The length counts its own 4 bytes; e.g. a 20-byte body gives 24, which is what the decoders
  // compare with record.size().
  record.WriteInteger(static_cast<std::int32_t>(body.Bytes().size() + 4));
  return record.Bytes() + body.Bytes();
}

void WriteEntries(tByteStream& out, const TIntStringMap& entries) {
  out.WriteInteger(static_cast<std::int32_t>(entries.Count()));
  for (std::size_t i = 0; i < entries.Count(); ++i) {
    const std::string& text = entries.ValueAt(i);
    out.WriteInteger(entries.KeyAt(i));
    // Each text is cut at its first NUL byte, so anything after a '\0' is never written.
    out.WriteText(std::string_view(text).substr(0, text.find('\0')));
  }
}

// Reads count, number and text pairs, and insists that the record ends right after them.
TIntStringMap ReadEntries(ByteCursor& in) {
  const std::int32_t count = in.ReadInteger();
  if (count < 0) throw foundation::EParseException("negative entry count");
  TIntStringMap entries;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t number = in.ReadInteger();
    entries.Put(number, in.ReadText());
  }
  // Trailing bytes make the whole record invalid instead of being ignored.
  if (in.Remaining() != 0) throw foundation::EParseException("bytes after the last entry");
  return entries;
}

}  // namespace

std::string EncodeRequestRecord(const RpcRequestRecord& request, std::string_view session_key,
                                std::int32_t session_number) {
  tByteStream body;
  body.WriteInteger(request.random);
  // Both check words wrap on overflow. The decoder recomputes them, so a wrong key or session
  // number shows up as a mismatch.
  body.WriteInteger(WrappingAdd(request.random, KeyWord(session_key)));
  body.WriteInteger(WrappingAdd(session_number, request.random));
  body.WriteInteger(request.counter);
  body.WriteInteger(request.command);
  WriteEntries(body, request.parameters);
  return WithLength(body);
}

std::optional<RpcRequestRecord> DecodeRequestRecord(std::string_view record,
                                                    std::string_view session_key,
                                                    std::int32_t session_number) {
  try {
    ByteCursor in(record);
    // The length field must equal the record's actual size, so a truncated or padded record yields
    // nullopt.
    if (in.ReadInteger() != static_cast<std::int64_t>(record.size())) return std::nullopt;
    RpcRequestRecord request;
    request.random = in.ReadInteger();
    if (in.ReadInteger() != WrappingAdd(request.random, KeyWord(session_key))) return std::nullopt;
    if (in.ReadInteger() != WrappingAdd(session_number, request.random)) return std::nullopt;
    request.counter = in.ReadInteger();
    request.command = in.ReadInteger();
    request.parameters = ReadEntries(in);
    return request;
  } catch (const foundation::EParseException&) {
    return std::nullopt;
  }
}

std::string EncodeAnswerRecord(const TIntStringMap& results, std::int32_t random,
                               std::string_view session_key) {
  tByteStream body;
  body.WriteInteger(random);
  body.WriteInteger(WrappingAdd(random, KeyWord(session_key)));
  WriteEntries(body, results);
  return WithLength(body);
}

TIntStringMap DecodeAnswerRecord(std::string_view record, std::string_view session_key) {
  try {
    ByteCursor in(record);
    // Failures become std::runtime_error with user texts: a length mismatch or parse error gives
    // the buffer-size text, and a check-word mismatch gives the key text. ReadAnswer turns both
    // into its bad-answer exception.
    if (in.ReadInteger() != static_cast<std::int64_t>(record.size())) {
      throw std::runtime_error(texts::kBadBufferSize);
    }
    const std::int32_t random = in.ReadInteger();
    if (in.ReadInteger() != WrappingAdd(random, KeyWord(session_key))) {
      throw std::runtime_error(texts::kBadCipherKey);
    }
    return ReadEntries(in);
  } catch (const foundation::EParseException&) {
    throw std::runtime_error(texts::kBadBufferSize);
  }
}

}  // namespace kx::mediation

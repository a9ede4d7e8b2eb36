// Name-pattern matching cost on hostile patterns and long names. Every accepted
// pattern must cost time proportional to the name length (times the pattern size);
// the per-byte time printed as "bytes_per_second" should stay flat as names grow.
#include <benchmark/benchmark.h>

#include <string>

#include "search/NamePattern.h"
#include "search/RegexProgram.h"
#include "search/SimilarMatcher.h"
#include "search/Wildcards.h"

namespace {

// The name is `range(0)` copies of `fill` and never contains the pattern's final literal, so no
// match succeeds and the whole name must be tried. Bytes processed is iterations times the length,
// so a flat rate across lengths means linear cost.
void RunRegex(benchmark::State& state, const char* pattern, char fill) {
  const std::string name(size_t(state.range(0)), fill);
  auto program = qv::CompileRegex(pattern);
  if (!program) {
    state.SkipWithError("pattern did not compile");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(qv::MatchRegex(*program, name));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_RegexAltStar(benchmark::State& s) { RunRegex(s, "(a|a)*b", 'a'); }
void BM_RegexStars(benchmark::State& s) { RunRegex(s, "a*a*a*a*a*a*a*a*b", 'a'); }
void BM_RegexNestedGroups(benchmark::State& s) { RunRegex(s, "((a|aa)(a|aa)*)+b", 'a'); }
void BM_RegexAnchoredDot(benchmark::State& s) { RunRegex(s, "^(.+)+x$", 'a'); }
void BM_RegexLongLiteral(benchmark::State& s) {
  // Every start position matches a long run of 'a' before it fails at the final 'b', so the cost
  // grows with the name length times the literal length.
  RunRegex(s, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", 'a');
}

// The name holds no 'b', so each of the eight stars can be retried at many positions before the
// mask fails.
void BM_WildcardsBacktrack(benchmark::State& state) {
  const std::string name(size_t(state.range(0)), 'a');
  const std::string mask = "*a*a*a*a*a*a*a*a*b";
  for (auto _ : state) benchmark::DoNotOptimize(qv::MatchWildcardsFolded(name, mask));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_WildcardsLongTail(benchmark::State& state) {
  const std::string name(size_t(state.range(0)), 'a');
  // At each position the 200 'a's can match before the 'b' fails, once the name is longer than 200
  // characters.
  const std::string mask = "*" + std::string(200, 'a') + "b";
  for (auto _ : state) benchmark::DoNotOptimize(qv::MatchWildcardsFolded(name, mask));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_SimilarWords(benchmark::State& state) {
  const std::string name(size_t(state.range(0)), 'a');
  qv::SimilarMatcher matcher;
  // Prepared once outside the loop, so only `Match` is timed.
  matcher.Prepare("photographs of the holiday");
  for (auto _ : state) benchmark::DoNotOptimize(matcher.Match(name));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}

// The name is fixed and no bytes are recorded, so this reports only the time per call. Its ".JPEG"
// extension is none of those listed in the masks.
void BM_NamePatternMultiMask(benchmark::State& state) {
  const std::string name = "Some Long File Name With Words.JPEG";
  qv::CNamePattern pattern;
  pattern.Compile(
      {"*.mp3/*.wav *.ogg *.flac *.jpg *.png", qv::kPatternWildcards, qv::CaseMode::kAscii, false});
  for (auto _ : state) benchmark::DoNotOptimize(pattern.Matches(name));
}

// Multiplier 4 over 64..4096 gives name lengths of 64, 256, 1024 and 4096.
#define NAME_LENGTHS RangeMultiplier(4)->Range(64, 4096)
BENCHMARK(BM_RegexAltStar)->NAME_LENGTHS;
BENCHMARK(BM_RegexStars)->NAME_LENGTHS;
BENCHMARK(BM_RegexNestedGroups)->NAME_LENGTHS;
BENCHMARK(BM_RegexAnchoredDot)->NAME_LENGTHS;
BENCHMARK(BM_RegexLongLiteral)->NAME_LENGTHS;
BENCHMARK(BM_WildcardsBacktrack)->NAME_LENGTHS;
BENCHMARK(BM_WildcardsLongTail)->NAME_LENGTHS;
BENCHMARK(BM_SimilarWords)->NAME_LENGTHS;
BENCHMARK(BM_NamePatternMultiMask);

}  // namespace

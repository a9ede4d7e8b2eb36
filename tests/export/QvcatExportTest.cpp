// qvcat export: the same bytes as the library's export, the scope options, --utf8,
// usage errors and failures by exit status.
#include "ExportFixture.h"
#include "export/CXmlWriter.h"
#include "qvcat/QvcatRun.h"

namespace exporttest {
namespace {

// Shares the ExportTest fixture with the library tests, so the sample catalogue and the library's
// own export are both at hand when comparing against the command line.
class QvcatExportTest : public ExportTest {
 protected:
  // Puts "export" and the sample catalogue first, so each test passes only the export options; the
  // result carries the exit status and what was written to stderr.
  qvtest::RunResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"export", Path("Sample.qvd")});
    return qvtest::RunQvcat(m_dir, args);
  }
};

// The library writes first and the command second, and the two files must match byte for byte;
// "sep=;" stands for the separator format with ';'.
TEST_F(QvcatExportTest, WritesTheLibrarysBytes) {
  OpenSample();
  qv::ExportRequest request = Request(qv::kWhatWholeDatabase, qv::kFormatSeparator, "lib.csv");
  request.separator = ';';
  ASSERT_TRUE(qv::RunSpecialExport(request).started);
  const qvtest::RunResult r = Run({"--format", "sep=;", "-o", Path("cli.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(ReadFile(Path("cli.csv")), ReadFile(Path("lib.csv")));

  qv::ExportRequest one = Request(qv::kWhatChosenVolumes, qv::kFormatTab, "lib.txt");
  one.chosenVolumes = {VolumeAt(1)};
  ASSERT_TRUE(qv::RunSpecialExport(one).started);
  // "--volume 1" is compared with VolumeAt(1), so the option counts volumes from zero as VolumeAt
  // does.
  EXPECT_EQ(Run({"--format", "tab", "--volume", "1", "-o", Path("cli.txt")}).status, 0);
  EXPECT_EQ(ReadFile(Path("cli.txt")), ReadFile(Path("lib.txt")));
}

TEST_F(QvcatExportTest, CategoryScopesAndUtf8Xml) {
  OpenSample();
  const qvtest::RunResult r =
      Run({"--format", "xml", "--category", "Hudba/Rock/", "-o", Path("rock.xml")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string rock = ReadFile(Path("rock.xml"));
  EXPECT_NE(rock.find("<NAME>Rock</NAME>"), std::string::npos);
  EXPECT_EQ(rock.find("<NAME>Hudba</NAME>"), std::string::npos);

  const qvtest::RunResult all =
      qvtest::RunQvcat(m_dir, {"--utf8", "export", Path("Sample.qvd"), "--format", "xml",
                               "--categories", "-o", Path("all.xml")});
  ASSERT_EQ(all.status, 0) << all.err;
  const std::string doc = ReadFile(Path("all.xml"));
  EXPECT_EQ(doc.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u);
  EXPECT_NE(doc.find("<NAME>Prázdná</NAME>"), std::string::npos);
  EXPECT_EQ(Shell("xmllint --noout " + Path("all.xml")), 0);
}

TEST_F(QvcatExportTest, UsageErrorsAndFailures) {
  OpenSample();
  // Status 2 marks a usage error caught while reading the options; status 1 marks a failure of the
  // export itself, such as an empty separator or a folder that does not exist.
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--format", "csv", "-o", Path("x")}, 2},
      {{"--format", "sep=ab", "-o", Path("x")}, 2},
      {{"--format", "tab"}, 2},
      {{"--format", "tab", "--volume", "3", "-o", Path("x")}, 2},
      {{"--format", "tab", "--volume", "0", "--categories", "-o", Path("x")}, 2},
      {{"--format", "tab", "--category", "Nic/", "-o", Path("x")}, 2},
      {{"--format", "sep=", "-o", Path("x")}, 1},
      {{"--format", "tab", "-o", Path("no/such/x")}, 1},
  };
  for (const Case& c : cases) {
    // Labels each failure with its format argument.
    SCOPED_TRACE(c.args[1]);
    const qvtest::RunResult r = Run(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    // No case may fail silently: each must say why on stderr.
    EXPECT_FALSE(r.err.empty());
  }
  // Of the cases aimed at "x", none may leave that file behind.
  EXPECT_FALSE(Exists(Path("x")));
  EXPECT_EQ(Run({"--format", "html", "-o", Path("site.htm")}).status, 0);
  // A second HTML export to the same target fails, and the error must name "site/", which the
  // first run left in place.
  const qvtest::RunResult again = Run({"--format", "html", "-o", Path("site.htm")});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("site/"), std::string::npos) << again.err;
}

}  // namespace
}  // namespace exporttest

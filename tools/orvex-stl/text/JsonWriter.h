#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace OrvexTool {

// Streams one JSON document. Containers opened as Block put each member on
// its own indented line; Inline containers stay on one line (used for
// coordinate triples and short index lists). The caller pairs Begin and End
// and gives a Key before every member of an object; the writer places the
// commas. A OneLine document lays out every container inline, so the
// whole document is one line (one object per line of a stream of them).
class JsonWriter {
public:
  enum class Layout { Block, Inline };
  enum class Document { Indented, OneLine };

  explicit JsonWriter(std::ostream& out, Document document = Document::Indented)
      : out_(out), oneLine_(document == Document::OneLine) {}

  void BeginObject(Layout layout = Layout::Block);
  void EndObject();
  void BeginArray(Layout layout = Layout::Block);
  void EndArray();
  void Key(std::string_view name);

  // Text that is not valid UTF-8 is written with U+FFFD for each invalid
  // sequence, so the document stays valid JSON; control bytes are escaped.
  void String(std::string_view utf8);
  void Int(std::int64_t value);
  void UInt(std::uint64_t value);
  // Shortest text that reads back as the same float; -0 stays "-0". JSON has
  // no non-finite numbers: they are written as the strings "NaN",
  // "Infinity" and "-Infinity".
  void Float(float value);
  void Double(double value);
  void Bool(bool value);
  void Null();

  // Escapes text as the contents of a JSON string, without the quotes.
  static std::string Escape(std::string_view utf8);

private:
  struct Level {
    Layout layout;
    bool empty;
  };

  void BeforeValue();
  void Close(char bracket);
  void NewLine();

  std::ostream& out_;
  bool oneLine_ = false;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

} // namespace OrvexTool

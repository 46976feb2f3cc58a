// A host that loads one STL file through the plug-in, in the calling order
// the producer supports, and prints what it found.
#include <orvex/IFile.h>
#include <orvex/IPart.h>
#include <orvex/IPolygonMesh.h>
#include <orvex_stl/STLProducer.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 2)
    return 2;
  Orvex::STLProducerOptions options; // colour on, schema 0, unit 14 (millimetre)
  Orvex::STLProducer producer(Orvex::UTF16String(Orvex::UTF8String(argv[1])), &options);
  producer.BeginProcess(Orvex::IdSet(), nullptr, nullptr); // reads the whole file
  auto* file = dynamic_cast<Orvex::IFile*>(producer.Load(producer.RootObjectId().Value()));
  auto* part = dynamic_cast<Orvex::IPart*>(producer.Load(file->ChildAt(0).Value()));
  std::cout << file->Id().Value() << ": ";
  if (part->ChildCount() == 0) {
    std::cout << "no mesh\n"; // missing, empty, not STL, or no facet
  } else {
    auto* mesh = dynamic_cast<Orvex::IPolygonMesh*>(producer.Load(part->ChildAt(0).Value()));
    std::cout << mesh->PolygonCount() << " polygons, " << mesh->VertexCount() << " vertices\n";
  }
  producer.EndProcess();
} // the producer's destructor releases every object it registered

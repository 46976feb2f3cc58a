#pragma once

#include <orvex/IProducer.h>
#include <orvex_stl/Export.h>
#include <orvex_stl/STLProducerOptions.h>

namespace Orvex {

class STLProducerImpl;

// Reads one STL file, ASCII or binary, and presents it as a tree: the file,
// its part, the part's welded polygon mesh and one render style per colour.
//
// Calling order: construct, BeginProcess once (it reads the whole file),
// then RootObjectId, Load and Dispose in any order, EndProcess, destroy. The
// options must stay valid until BeginProcess has returned; null options read
// the file with the defaults (colour on, schema 0, unit 14). Objects returned
// by Load belong to the producer and live until disposed or until the
// producer is destroyed.
//
// Threads: one producer is used by one thread at a time; it may pass to
// another thread between calls when the host orders those calls (a join, a
// mutex, a queue). Any number of producers may run on different threads at
// once, each independent of the others. The producer starts no thread and
// takes no lock. The event manager is called on the thread that runs
// BeginProcess; a host that shares one between threads makes its Report safe
// to call from all of them.
class ORVEX_STL_EXPORT STLProducer : public IProducer {
public:
  STLProducer(UTF16String const& path, STLProducerOptions* options);
  ~STLProducer() override;

  // Throws GeneralException "Could not find the root object id." before
  // BeginProcess.
  RootId RootObjectId() const override;
  // The object registered under id, or null.
  IObject* Load(UTF8String const& id) override;
  void Dispose(UTF8String const& id) override;
  // Reads the file and builds the tree. The id set and filter are not read:
  // the whole file is always loaded. A file that cannot be read still yields
  // the file object and its part, without a mesh.
  void BeginProcess(IdSet const& ids, FilterOptions const* filter,
                    EventManager const* events) override;
  void EndProcess() override;

private:
  STLProducerImpl* impl_;
};

} // namespace Orvex

#pragma once

#include <orvex/Enums.h>
#include <orvex/EventManager.h>
#include <orvex/IdSet.h>
#include <orvex/ObjectCollector.h>

namespace Orvex::Stl {

// The producer's options as a part reads them when it is made.
struct ReadSettings {
  bool wantColor = true;
  // True for colour schema 0; any other schema selects the second convention.
  bool schemaFlag = true;
  UnitTypeEnum unitType = UnitMillimeter;
};

// What the parts and meshes of one producer reach: the collector that owns
// every object they register, the style set the part lists, the settings
// read from the options, and where events go. New objects are made with
// std::make_unique and handed to the collector with release() once nothing
// else can fail: AddObject owns what it is given from the start.
struct ProducerState {
  ProducerState() = default;
  ProducerState(ProducerState const&) = delete;
  ProducerState& operator=(ProducerState const&) = delete;
  // Clears this thread's CurrentProducer, then releases the collector (and
  // with it every registered object) and the style set.
  ~ProducerState();

  IdSet styleSet;
  ObjectCollector collector; // after styleSet, so it is released first
  ReadSettings settings;
  EventManager const* eventManager = nullptr; // borrowed
};

} // namespace Orvex::Stl

/*
 * Describes a surface as a set of optional properties, each with its own virtual getter. A style
 * overrides just the getters it has values for, and the default bodies answer for the rest. A
 * caller checks each answer before it uses the output parameter.
 */
#pragma once

#include <orvex/Color.h>
#include <orvex/Export.h>
#include <orvex/IObject.h>

#include <cstdint>

namespace Orvex {

// Appearance of geometry. Every property answers "no value" unless overridden.
class ORVEX_API IRenderStyle : public IObject {
public:
  ~IRenderStyle() override;

  void AcceptVisitor(ObjectVisitor& visitor) override;

  // Diffuse, ambient, emission and specular each have the same three getters: a colour, a texture
  // id and a factor, answered independently of one another.
  virtual IsValueSpecifiedEnum DiffuseColor(Color& color) const;
  virtual IsValueSpecifiedEnum DiffuseTexture(UTF8String& textureId) const;
  virtual IsValueSpecifiedEnum DiffuseFactor(double& factor) const;
  virtual IsValueSpecifiedEnum AmbientColor(Color& color) const;
  virtual IsValueSpecifiedEnum AmbientTexture(UTF8String& textureId) const;
  virtual IsValueSpecifiedEnum AmbientFactor(double& factor) const;
  virtual IsValueSpecifiedEnum EmissionColor(Color& color) const;
  virtual IsValueSpecifiedEnum EmissionTexture(UTF8String& textureId) const;
  virtual IsValueSpecifiedEnum EmissionFactor(double& factor) const;
  virtual IsValueSpecifiedEnum SpecularColor(Color& color) const;
  virtual IsValueSpecifiedEnum SpecularTexture(UTF8String& textureId) const;
  virtual IsValueSpecifiedEnum SpecularFactor(double& factor) const;
  virtual IsValueSpecifiedEnum Shininess(double& shininess) const;
  virtual IsValueSpecifiedEnum ShaderType(std::int32_t& shader) const;
  virtual IsValueSpecifiedEnum Reflection(double& reflection) const;
  virtual IsValueSpecifiedEnum Eccentricity(double& eccentricity) const;
  virtual IsValueSpecifiedEnum Rolloff(double& rolloff) const;
  // The argument's type picks between the two Transparency overloads. A derived class that
  // overrides only one hides the other from calls made through the derived type, unless it adds a
  // using declaration.
  virtual IsValueSpecifiedEnum Transparency(Color& color) const;
  virtual IsValueSpecifiedEnum Transparency(double& transparency) const;
  virtual IsValueSpecifiedEnum BumpMap(UTF8String& textureId) const;
};

} // namespace Orvex

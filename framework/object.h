// The root of the object hierarchy and the base of assignable objects.
#pragma once

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

class TPersistent : public TObject {
 public:
  // Copies Source into this object; raises EConvertError when the classes do
  // not know each other.
  virtual void Assign(const TPersistent* Source);

 protected:
  // Lets Source's class copy itself into Dest when Dest's class does not know it.
  virtual void AssignTo(TPersistent* Dest) const;
};

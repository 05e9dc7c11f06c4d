// Lists of 8-bit texts, each with an optional associated object.
#pragma once

#include <string>
#include <vector>

#include "object.h"

class TStrings : public TPersistent {
 public:
  virtual int Count() const = 0;
  virtual const std::string& Strings(int Index) const = 0;
  virtual void SetStrings(int Index, const std::string& S) = 0;
  virtual TObject* Objects(int Index) const = 0;
  virtual void Insert(int Index, const std::string& S, TObject* AObject = nullptr) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  int Add(const std::string& S) { return AddObject(S, nullptr); }
  int AddObject(const std::string& S, TObject* AObject);
  // Case-insensitive, as file formats and users spell keys freely.
  int IndexOf(const std::string& S) const;
  // The lines joined, each ended by CR LF.
  std::string Text() const;
  // Splits at CR LF, LF or CR.
  void SetText(const std::string& Value);
  void Assign(const TPersistent* Source) override;
};

class TStringList : public TStrings {
 public:
  int Count() const override { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int Index) const override;
  void SetStrings(int Index, const std::string& S) override;
  TObject* Objects(int Index) const override;
  void Insert(int Index, const std::string& S, TObject* AObject = nullptr) override;
  void Delete(int Index) override;
  void Clear() override { FItems.clear(); }

 private:
  struct TItem {
    std::string S;
    TObject* Object;
  };
  std::vector<TItem> FItems;
};

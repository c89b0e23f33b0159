-- The company registry (multiemp.db, SQLite): one row per company with the host and file of
-- its ERP database and of its point-of-sale database.
CREATE TABLE EMPRESAS (
  id        INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
  cnpj      TEXT,
  razao     TEXT NOT NULL,
  fantasia  TEXT,
  nivo_ip   TEXT NOT NULL,
  nivo_db   TEXT NOT NULL,
  frente_ip TEXT NOT NULL,
  frente_db TEXT
);
